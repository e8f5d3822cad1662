#pragma once

#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/online/world/tagged_objects.h"

namespace engine::render {
class Light;
class Material;
}  // namespace engine::render

namespace game {

// The racing room's day and night on the key N: whichever the light's brightness says it is not.
class DayNightSwitcher : public engine::Component {
 public:
  static constexpr const char* ToggleKey = "N";

  engine::Ref<engine::render::Light> directionalLight;
  engine::Color nightColor{0.1F, 0.1F, 0.3F, 1};
  float nightIntensity = 0.1F;
  engine::Color ambientColorDay{0.5F, 0.5F, 0.5F, 1};
  engine::Color ambientColorNight{0.05F, 0.05F, 0.1F, 1};
  std::shared_ptr<engine::render::Material> daySkybox;
  std::shared_ptr<engine::render::Material> nightSkybox;
  engine::Color dayColor{1, 1, 1, 1};
  float dayIntensity = 1.F;
  TaggedObjects tagged;

  void ToggleDayNight();

 protected:
  void OnStart() override;
  void OnUpdate() override;
};

// Editor tool: a point light under every street light that has none.
class AddLights : public engine::Component {
 public:
  // The template path of the light to add; empty = none assigned.
  std::string lightPrefab;

  void AddLightToAllStreets();
};

}  // namespace game
