#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine::render {
class Material;
class Renderer;
class SpriteRenderer;
}  // namespace engine::render
namespace engine::ui {
class TextLabel;
}

namespace game {

// A car's identity and look, filled per car template; the car component applies it.
struct CarInfo {
  // The plate holders of the five national layouts; each `parent` is the layout shown or hidden.
  struct CountriesNumber {
    struct Uzbekistan {
      engine::Ref<engine::Object> parent;
      engine::Ref<engine::ui::TextLabel> frontNumber;
      engine::Ref<engine::ui::TextLabel> frontRegion;
      engine::Ref<engine::ui::TextLabel> backRegion;
      engine::Ref<engine::ui::TextLabel> backNumber;
    };
    struct Russia : Uzbekistan {};
    struct Turkey {
      engine::Ref<engine::Object> parent;
      engine::Ref<engine::ui::TextLabel> frontNumber;
      engine::Ref<engine::ui::TextLabel> backNumber;
    };
    struct USA : Turkey {};
    struct Brasil : Turkey {};

    Uzbekistan uzbekistan;
    Russia russia;
    Turkey turkey;
    USA usa;
    Brasil brasil;
  };

  // Catalogue name: identity, per-car preference prefix, tuning record key.
  std::string name;
  std::string DisplayedName;
  CountriesNumber countriesNumber;
  engine::Color color{1, 1, 1, 1};
  float smoothness = 0.7F;
  float metallic = 0.2F;
  // Their materials named "Body" (not "Body 2") are painted, those named "Windows" tinted.
  std::vector<engine::Ref<engine::render::Renderer>> meshes;
  // Authoring data; the game does not read it.
  std::vector<std::shared_ptr<engine::render::Material>> colors;
  engine::Ref<engine::render::SpriteRenderer> mapPoint;
  int AntennaIndex = 0;
  int WheelFormNumber = 0;
  engine::Color WheelColor{0, 0, 0, 1};
  // 0..100, the wheel's blend-shape weight.
  float WheelFormSize = 0;
  // 0 is the standard spoiler, never painted.
  int SpoilerIndex = 0;
  int StickerIndex = 0;
  // 0: no extra light.
  int FlashlightIndex = 0;
  int HonkIndex = 0;
  engine::Color windowColor{0, 0, 0, 1};
  float windowSmoothness = 0.5F;
  float windowMetallic = 0;
  // Statuses, 1 on and 0 off, as the appearance string carries them.
  int FlashlightStatus = 0;
  int LightStatus = 0;
  int HonkStatus = 0;
};

}  // namespace game
