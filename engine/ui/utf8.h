#pragma once

#include <cstddef>
#include <string_view>

namespace engine::ui {

// Counting and cutting by code points, as a text field counts characters.
[[nodiscard]] std::size_t CodePointCount(std::string_view text);
// The first `count` code points of the text (all of it when shorter).
[[nodiscard]] std::string_view FirstCodePoints(std::string_view text, std::size_t count);
// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

}  // namespace engine::ui
