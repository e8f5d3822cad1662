/*
 * Drives the category bar: a click shows one entry's window and hides the rest, and closing the
 * bar closes them all. CheckForDisable first makes every entry usable, then greys those listed for
 * the selected car by name. The lists hold positions in the bar, so reordering its entries means
 * changing the numbers too.
 */
#include "game/garage/tuning_categories_panel.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"

namespace game {

namespace {

// The categories each car has no parts for, by entry index of the bar, in the order they grey.
std::vector<int> DisabledEntries(std::string_view car) {
  constexpr std::array<std::string_view, 9> noSpoiler{"L9",     "Corvette", "Aventador LB", "BYD Song", "Equinox",
                                                      "Escalade", "911",    "AMG GT",       "488 Pista"};
  for (const std::string_view name : noSpoiler) {
    // Names must match exactly, including case and spaces: "911" gives {3}, while "911 " matches
    // nothing.
    if (car == name) return {3};
  }
  if (car == "Sheriff" || car == "Sprinter Tow") return {3, 5, 4};
  if (car == "Gallardo") return {1, 3, 4, 5, 8, 10};
  if (car == "Buggy") return {0, 6};
  if (car == "BMWM3GTR") return {0, 3};
  // An unlisted or empty name greys nothing.
  return {};
}

// Changes only the alpha, so the icon keeps its own tint when greyed and restored.
void SetIconAlpha(const TuningCategoryButton& entry, float alpha) {
  if (!entry.Icon) return;
  glm::vec4 color = entry.Icon->Color();
  color.a = alpha;
  entry.Icon->SetColor(color);
}

}  // namespace

// A number that matches no entry, such as -1, hides every window.
void ShowOnlyCategory(std::vector<TuningCategoryButton>& entries, int buttonNumber) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].CategoryWindow) continue;
    if (static_cast<int>(i) == buttonNumber) {
      entries[i].CategoryWindow->Show();
    } else {
      // Called on windows that are already closed too, so Hide has to cope with repeated calls.
      entries[i].CategoryWindow->Hide();
    }
  }
}

void TuningCategoriesPanel::Show() {
  TuningWindow::Show();
  OnOpenTuningMenu.Raise();
}

void TuningCategoriesPanel::Hide() {
  TuningWindow::Hide();
  // The category windows are separate from the bar's own group, so each has to be hidden by
  // itself.
  for (TuningCategoryButton& entry : _categoryButtons) {
    if (entry.CategoryWindow) entry.CategoryWindow->Hide();
  }
  OnCloseTuningMenu.Raise();
}

void TuningCategoriesPanel::OnCategoryButtonClick(int buttonNumber) { ShowOnlyCategory(_categoryButtons, buttonNumber); }

void TuningCategoriesPanel::CheckForDisable() {
  // Clears the previous car's greying first; otherwise its entries would stay greyed for the next
  // car.
  for (TuningCategoryButton& entry : _categoryButtons) {
    if (entry.Button) entry.Button->SetInteractable(true);
    SetIconAlpha(entry, 1.F);
  }
  // The selected car's row, not the car on show's: tuning an owned car that is not selected
  // greys what the selected one lacks.
  const std::string name = PlayerPrefsManager::GetString(std::string(GlobalGameConstants::SelectedCarKey), "");
  engine::LogInfo("CheckForDisable for car: " + name);
  for (const int index : DisabledEntries(name)) {
    // A shorter bar is allowed: with 10 entries, the Gallardo's index 10 is skipped and its other
    // five still grey.
    if (index < 0 || index >= static_cast<int>(_categoryButtons.size())) continue;
    TuningCategoryButton& entry = _categoryButtons[static_cast<std::size_t>(index)];
    if (entry.Button) entry.Button->SetInteractable(false);
    SetIconAlpha(entry, 0.2F);
  }
}

}  // namespace game
