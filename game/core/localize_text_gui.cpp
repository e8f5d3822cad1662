/*
 * Puts the translated text of a key into a label and refreshes it on each language change.
 * OnCreate loads the tables, applies the stored language, then picks the object's own label or,
 * failing that, a button's child label, and subscribes the matching update method. OnDestroy ends
 * the subscription.
 */
#include "game/core/localize_text_gui.h"

#include <array>
#include <utility>

#include "game/core/player_prefs_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/text_label.h"

namespace game {

namespace {
// Several codes may share a language: BY and UA both select the Russian table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kCodeLanguages{{
    {"EN", "English"},
    {"TR", "Turkish"},
    {"BR", "Portuguese"},
    {"RU", "Russian"},
    {"BY", "Russian"},
    {"UA", "Russian"},
    {"UZ", "Uzbek"},
}};
}  // namespace

std::optional<std::string_view> LocalizeTextGUI::LanguageOfCode(std::string_view code) {
  for (const auto& [known, language] : kCodeLanguages) {
    if (known == code) return language;
  }
  return std::nullopt;
}

void LocalizeTextGUI::OnCreate() {
  engine::ui::Localization& tables = engine::ui::Localization::Of(GetWorld());
  tables.LoadTables();
  // Every new label re-applies the stored language, so a scene never shows a stale one.
  const std::string code = PlayerPrefsManager::GetString(std::string(LanguagePreference), "");
  // An unset or unknown code leaves the current language as it is.
  if (const auto language = LanguageOfCode(code)) tables.SetLanguage(*language);

  if (auto* label = GetObject().GetComponent<engine::ui::TextLabel>()) {
    _localizationText = label;
    // The first text is set by hand, because the language was applied before this label
    // subscribed.
    UpdateLocalizationText();
    tables.onLanguageChanged.Add(this, &LocalizeTextGUI::UpdateLocalizationText);
    return;
  }
  auto* button = GetObject().GetComponent<engine::ui::Button>();
  auto* buttonLabel = button != nullptr ? GetObject().GetComponentInChildren<engine::ui::TextLabel>(true) : nullptr;
  if (buttonLabel == nullptr) {
    engine::LogWarning("[LocalizeTextGUI] " + GetObject().Path() + " has no text label or button label for \"" + key +
                       "\"");
    // Nothing is subscribed in this case, so the object ignores language changes.
    return;
  }
  _buttonLabel = buttonLabel;
  UpdateButtonLabel();
  tables.onLanguageChanged.Add(this, &LocalizeTextGUI::UpdateButtonLabel);
}

void LocalizeTextGUI::OnDestroy() {
  engine::ui::Localization& tables = engine::ui::Localization::Of(GetWorld());
  // At most one of the two was added; removing both saves remembering which.
  tables.onLanguageChanged.Remove(this, &LocalizeTextGUI::UpdateLocalizationText);
  tables.onLanguageChanged.Remove(this, &LocalizeTextGUI::UpdateButtonLabel);
}

void LocalizeTextGUI::UpdateLocalizationText() {
  // Empty for a button or an object without a label, where this public method does nothing.
  if (_localizationText) _localizationText->SetText(engine::ui::Localization::Of(GetWorld()).GetText(key));
}

void LocalizeTextGUI::UpdateButtonLabel() {
  if (_buttonLabel) _buttonLabel->SetText(engine::ui::Localization::Of(GetWorld()).GetText(key));
}

}  // namespace game
