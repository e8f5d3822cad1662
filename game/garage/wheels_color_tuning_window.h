/*
 * Keeps the trial colour apart from the stored one, so that a preview can be dropped at any time.
 * Both events are static, so listeners need no pointer to a window.
 */
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "game/garage/tuning_window.h"

namespace engine::ui {
class Button;
class ColorPicker;
class TextLabel;
}  // namespace engine::ui

namespace game {

class WheelsColorTuningWindow : public TuningWindow {
 public:
  static inline const engine::StaticEvent<const engine::Color&> OnChangeWheelColor;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  engine::Ref<engine::ui::ColorPicker> _picker;
  engine::Ref<engine::ui::Button> _saveButton;
  engine::Ref<engine::ui::TextLabel> _saveButtonPrice;
  // The colour last loaded or paid for.
  engine::Color _currentWheelColor{0, 0, 0, 1};
  // The colour on trial; equal to _currentWheelColor after a load.
  engine::Color _choosenWheelColor{0, 0, 0, 1};
  int _savePrice = 0;

  void Show() override;
  void Hide() override;
  void OnPickerColorChange(glm::vec4 color);
  void OnTakeButtonClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void RestoreStoredLook() override;

 private:
  void LoadStoredColor();
};

}  // namespace game
