#pragma once

#include "engine/core/static_event.h"
#include "game/garage/tuning_window.h"

namespace game {

// The top bar of categories: one entry per part, each opening its window and hiding the others.
class TuningCategoriesPanel : public TuningWindow {
 public:
  static inline const engine::StaticEvent<> OnOpenTuningMenu;
  static inline const engine::StaticEvent<> OnCloseTuningMenu;

  void Show() override;
  void Hide() override;
  void OnCategoryButtonClick(int buttonNumber) override;
  // Greys the entries that the selected car has no parts for.
  void CheckForDisable();
};

// Shows the window of entry buttonNumber and hides every other entry's window.
void ShowOnlyCategory(std::vector<TuningCategoryButton>& entries, int buttonNumber);

}  // namespace game
