/*
 * Hands category clicks to ShowOnlyCategory with this panel's own entries, and hiding the panel
 * also hides each sub-window that is set.
 */
#include "game/garage/wheels_tuning_categories_window.h"

#include "game/garage/tuning_categories_panel.h"

namespace game {

void WheelsTuningCategoriesWindow::Hide() {
  TuningWindow::Hide();
  // A sub-window gives the car its stored look back when hidden, so an open preview ends with the
  // panel.
  for (TuningCategoryButton& entry : _categoryButtons) {
    if (entry.CategoryWindow) entry.CategoryWindow->Hide();
  }
}

void WheelsTuningCategoriesWindow::OnCategoryButtonClick(int buttonNumber) {
  ShowOnlyCategory(_categoryButtons, buttonNumber);
}

}  // namespace game
