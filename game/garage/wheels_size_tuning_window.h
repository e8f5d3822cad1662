/*
 * Holds a trial size beside the stored one, both whole numbers, and announces either through a
 * static event that carries a float.
 */
#pragma once

#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "game/garage/tuning_window.h"

namespace engine::ui {
class Button;
class Slider;
class TextLabel;
}  // namespace engine::ui

namespace game {

class WheelsSizeTuningWindow : public TuningWindow {
 public:
  static inline const engine::StaticEvent<float> OnChangeWheelSize;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  engine::Ref<engine::ui::Slider> _slider;
  engine::Ref<engine::ui::Button> _saveButton;
  engine::Ref<engine::ui::TextLabel> _saveButtonPrice;
  int _currentWheelSize = 0;
  // Follows the slider and is copied to _currentWheelSize once paid for.
  int _choosenWheelSize = 0;
  // Worked out by Show; the click charges this number, the same one the label displays.
  int _savePrice = 0;

  void Show() override;
  void Hide() override;
  void OnChangeSliderValue(float value);
  void OnTakeButtonClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void RestoreStoredLook() override;

 private:
  void LoadStoredSize();
};

}  // namespace game
