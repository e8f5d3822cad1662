/*
 * Takes the text by value and moves it into place.
 */
#include "engine/ui/text_label.h"

namespace engine::ui {

void TextLabel::SetText(std::string text) { text_ = std::move(text); }

}  // namespace engine::ui
