#pragma once

#include <string_view>
#include <vector>

namespace engine::ui {

// Character classes by code point, the same on every device whatever its locale.

// The text's code points; a byte that starts no well-formed sequence stands for itself.
[[nodiscard]] std::vector<char32_t> CodePoints(std::string_view text);
// Letters of the Latin, Greek, Cyrillic, Armenian, Hebrew and Arabic scripts.
[[nodiscard]] bool IsLetter(char32_t codePoint);
// Decimal digits: ASCII, Arabic-Indic, Devanagari and full-width.
[[nodiscard]] bool IsDigit(char32_t codePoint);
// C0 and C1 controls and DEL.
[[nodiscard]] bool IsControl(char32_t codePoint);
// What changes the lines or the order of the text around it, so text from outside must not carry
// it into a log line or a label: the controls, the embeddings, overrides and isolates (U+202A..U+202E,
// U+2066..U+2069) and the line and paragraph separators (U+2028, U+2029).
[[nodiscard]] bool IsLayoutControl(char32_t codePoint);
// Empty, or nothing but Unicode white space: the space, line and paragraph separators of every
// script (no-break and ideographic spaces among them) and the tab, line-feed kind of controls. A byte
// that starts no well-formed sequence is not white space.
[[nodiscard]] bool IsBlank(std::string_view text);

}  // namespace engine::ui
