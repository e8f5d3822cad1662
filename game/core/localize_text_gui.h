#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class TextLabel;
}

namespace game {

// Sits beside a fixed label, or on a kit button, and shows its key's text in the stored language,
// following every later change of language until it is destroyed.
//
// A kit button is a Button whose label is a TextLabel on a child object: the first TextLabel below
// the button (inactive ones included) gets the text. `_localizationText` stays none then, since it
// names the label of the object itself.
class LocalizeTextGUI : public engine::Component {
 public:
  static constexpr std::string_view LanguagePreference = "language";

  // The table language a stored language code selects ("BY" -> "Russian"); none for any other code.
  // Codes are case-sensitive. The first-run profile and the pause menu share this table.
  [[nodiscard]] static std::optional<std::string_view> LanguageOfCode(std::string_view code);

  void UpdateLocalizationText();

  std::string key;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void UpdateButtonLabel();

  engine::Ref<engine::ui::TextLabel> _localizationText;
  engine::Ref<engine::ui::TextLabel> _buttonLabel;
};

}  // namespace game
