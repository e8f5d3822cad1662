#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine::ui {

// Counting and cutting by code points, as a text field counts characters. A byte that starts no
// well-formed sequence counts as one of its own, so broken text cannot slip past a limit.
[[nodiscard]] std::size_t CodePointCount(std::string_view text);
// The first `count` code points of the text (all of it when shorter).
[[nodiscard]] std::string_view FirstCodePoints(std::string_view text, std::size_t count);
// Bytes of the well-formed sequence starting at text[at]; 1 for a byte that starts none.
[[nodiscard]] std::size_t SequenceLength(std::string_view text, std::size_t at);
// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

struct DecodedCodePoint {
  char32_t codePoint = 0;
  std::size_t length = 1;  // in bytes
};
// The well-formed sequence starting at text[at], by the rules of IsValidUtf8; nothing when the bytes
// there start none.
[[nodiscard]] std::optional<DecodedCodePoint> DecodeAt(std::string_view text, std::size_t at);

}  // namespace engine::ui
