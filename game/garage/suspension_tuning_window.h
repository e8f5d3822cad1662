#pragma once

#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "game/garage/tuning_window.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Slider;
class TextLabel;
}  // namespace engine::ui

namespace game {

// Ride height and camber of each axle. Moves the car at once; what is not bought stays on it until
// its handling is loaded again.
class SuspensionTuningWindow : public TuningWindow {
 public:
  // Ride height of the front axle.
  static inline const engine::StaticEvent<float> OnFrontPositionChange;
  // Camber of the front axle.
  static inline const engine::StaticEvent<float> OnFrontRotationChange;
  static inline const engine::StaticEvent<float> OnRearPositionChange;
  static inline const engine::StaticEvent<float> OnRearRotationChange;
  // The suspension was bought.
  static inline const engine::StaticEvent<> OnSave;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  engine::Ref<engine::ui::Button> _saveButton;
  engine::Ref<engine::ui::TextLabel> _saveButtonPrice;
  engine::Ref<engine::ui::Button> _frontButton;
  engine::Ref<engine::Object> _frontPanel;
  engine::Ref<engine::ui::Slider> _frontPositionSlider;
  engine::Ref<engine::ui::Slider> _frontRotationSlider;
  engine::Ref<engine::ui::Button> _rearButton;
  engine::Ref<engine::Object> _rearPanel;
  engine::Ref<engine::ui::Slider> _rearPositionSlider;
  engine::Ref<engine::ui::Slider> _rearRotationSlider;
  int _savePrice = 0;

  void Show() override;
  void OnSaveButtonClick();
  void OnFrontButtonClick();
  void OnRearButtonClick();
  void OnFrontPositionSlider(float value) { OnFrontPositionChange.Raise(value); }
  void OnFrontRotationSlider(float value) { OnFrontRotationChange.Raise(value); }
  void OnRearPositionSlider(float value) { OnRearPositionChange.Raise(value); }
  void OnRearRotationSlider(float value) { OnRearRotationChange.Raise(value); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
