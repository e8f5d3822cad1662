/*
 * Holds the entered text and mirrors it into the label and placeholder. Text changes pass through
 * Set, which updates both before it notifies, so listeners find the labels current.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/ui/text_label.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

void InputField::SetText(std::string text) { Set(std::move(text), true); }

void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetCharacterLimit(int characterLimit) {
  characterLimit_ = std::max(characterLimit, 0);
  // Does nothing further when the text already fits the new limit.
  Set(text_, true);
}

void InputField::SetTextComponent(Ref<TextLabel> label) {
  textComponent_ = std::move(label);
  ShowText();
}

void InputField::SetPlaceholder(Ref<TextLabel> label) {
  placeholder_ = std::move(label);
  ShowText();
}

void InputField::Set(std::string text, bool notify) {
  // Cut before the compare: with a limit of 5, adding a sixth character at the end gives the same
  // text and no event.
  if (characterLimit_ > 0) text = std::string(FirstCodePoints(text, static_cast<std::size_t>(characterLimit_)));
  if (text == text_) return;
  text_ = std::move(text);
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (TextLabel* label = textComponent_.Get()) label->SetText(text_ + std::string(kLabelEnd));
  if (TextLabel* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
}

}  // namespace engine::ui
