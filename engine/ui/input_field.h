#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class TextLabel;

// A one-line text entry. Its text label shows the typed text followed by one zero-width space;
// checks that read the label (the plate templates) count on that character.
class InputField : public Selectable {
 public:
  static constexpr std::string_view kLabelEnd = "\u200B";

  [[nodiscard]] const std::string& Text() const { return text_; }
  // Cut to the character limit; notifies onValueChanged when the text changes.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  // In code points; 0 = no limit. A new limit cuts the current text.
  [[nodiscard]] int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int characterLimit);

  [[nodiscard]] const Ref<TextLabel>& TextComponent() const { return textComponent_; }
  void SetTextComponent(Ref<TextLabel> label);
  // Shown (enabled) only while the text is empty.
  [[nodiscard]] const Ref<TextLabel>& Placeholder() const { return placeholder_; }
  void SetPlaceholder(Ref<TextLabel> label);

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

 private:
  void Set(std::string text, bool notify);
  void ShowText();

  std::string text_;
  int characterLimit_ = 0;
  Ref<TextLabel> textComponent_;
  Ref<TextLabel> placeholder_;
};

}  // namespace engine::ui
