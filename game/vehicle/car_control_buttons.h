#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

namespace game {

// The on-screen car buttons beside the pedals: lights, extra lights, horn, drift, camera, tow lift
// and the duel's manual gears. They tell the cars through static events; each car decides whether
// a press concerns it.
class CarControlButtons : public engine::Component {
 public:
  static inline const engine::StaticEvent<bool> OnChangeLightStatus;
  static inline const engine::StaticEvent<bool> OnChangeFlashlightStatus;
  // Lowered; nothing raises it (the tow button calls the car), the car still listens.
  static inline const engine::StaticEvent<bool> OnChangeTowLiftStatus;
  static inline const engine::StaticEvent<> OnPressSoundButton;
  static inline const engine::StaticEvent<> OnUnPressSoundButton;

  // "controls": 1 touch buttons, 2 steering wheel.
  static constexpr const char* ControlsKey = "controls";

  engine::Ref<engine::Object> left;
  engine::Ref<engine::Object> right;
  engine::Ref<engine::Object> gearup;
  engine::Ref<engine::Object> geardown;
  engine::Ref<engine::Object> rpm;
  engine::Ref<engine::ui::Button> _lightButton;
  engine::Ref<engine::ui::Image> _lightButtonImage;
  engine::Ref<engine::ui::Button> _flashLightButton;
  engine::Ref<engine::ui::Image> _flashLightButtonImage;
  engine::Ref<engine::ui::Button> _driftButton;
  engine::Ref<engine::ui::Image> _driftButtonImage;
  engine::Ref<engine::ui::Button> _towButton;
  engine::Ref<engine::ui::Image> _towButtonImage;
  engine::Ref<engine::ui::Button> _cameraButton;
  engine::Ref<engine::ui::Image> _honkButtonImage;
  glm::vec4 _onColor{1, 0.8f, 0.2f, 1};
  glm::vec4 _offColor{1, 1, 1, 1};

  // The control scheme of "controls" onto the touch layer and the handling preset.
  static void LoadControls();

  void OnSoundButtonPressed();
  void OnSoundButtonUnpressed();
  void ShiftGearUp();
  void ShiftGearDown();

  [[nodiscard]] bool LightStatus() const { return _lightStatus; }
  [[nodiscard]] bool FlashlightStatus() const { return _flashlightStatus; }
  [[nodiscard]] bool DriftStatus() const { return _driftStatus; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnLightButtonClick();
  void OnFlashlightButtonClick();
  void OnDriftButtonClick();
  void OnCameraButtonClick();
  void OnTowButtonClick();
  void OnNoFlashlight();
  void OnTowLiftAvailable(bool available);
  void Punch(engine::Object& button);
  void ApplyRoomLayout();

  bool _lightStatus = false;
  bool _flashlightStatus = false;
  bool _driftStatus = false;
};

}  // namespace game
