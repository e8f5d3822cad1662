#pragma once

#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/online/world/tagged_objects.h"

namespace engine::render {
class Light;
class Material;
}  // namespace engine::render
namespace engine::ui {
class Button;
}

namespace game {

// The city by day or by night: sky, sun or moon, ambient colours and fog, the city's materials
// under "City-Maker", the lamps' glow and the objects tagged "StreetLight". It holds no timer:
// the scene shows what the last ChangeMaterial applied.
class DayNight : public engine::Component {
 public:
  static constexpr const char* CityRootName = "City-Maker";
  static constexpr const char* StreetLightTag = "StreetLight";
  static constexpr const char* LampGlowName = "_LightV";

  std::vector<std::shared_ptr<engine::render::Material>> materialDay;
  std::vector<std::shared_ptr<engine::render::Material>> materialNight;
  std::shared_ptr<engine::render::Material> skyBoxDay;
  std::shared_ptr<engine::render::Material> skyBoxNight;
  engine::Ref<engine::render::Light> directionalLight;
  bool isNight = false;
  bool isMoonLight = true;
  float intenseMoonLight = 0.65F;
  float intenseSunLight = 1.F;
  engine::Color skyColorDay{0.6F, 0.7F, 0.9F, 1};
  engine::Color equatorColorDay{0.5F, 0.5F, 0.5F, 1};
  engine::Color skyColorNight{0.78F, 0.72F, 0.72F, 1};
  engine::Color equatorColorNight{0.16F, 0.16F, 0.16F, 1};
  engine::Color sunLightColor{1, 0.96F, 0.88F, 1};
  engine::Color moonLightColor{0.55F, 0.6F, 0.8F, 1};
  TaggedObjects tagged;

  void ChangeMaterial();
  void UpdateColor();
  void SetDirectionalLight();
  void SetStreetLights();

 protected:
  void OnStart() override;
};

// The HUD's Day and Night buttons.
class DayNightUI : public engine::Component {
 public:
  engine::Ref<DayNight> dayNight;
  engine::Ref<engine::ui::Button> dayButton;
  engine::Ref<engine::ui::Button> nightButton;

  void SetDay();
  void SetNight();

 protected:
  void OnCreate() override;
};

}  // namespace game
