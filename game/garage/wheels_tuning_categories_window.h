#pragma once

#include "game/garage/tuning_window.h"

namespace game {

// The wheel sub-categories: model, colour, size.
class WheelsTuningCategoriesWindow : public TuningWindow {
 public:
  void Hide() override;
  void OnCategoryButtonClick(int buttonNumber) override;
};

}  // namespace game
