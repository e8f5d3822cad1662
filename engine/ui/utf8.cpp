/*
 * Finds where UTF-8 sequences begin and end, and decodes them. SequenceLength is the forgiving
 * walker behind counting and cutting: it returns 1 for a broken sequence so that callers keep
 * moving. DecodeAt is the strict one, returning nothing instead, and IsValidUtf8 is built on it.
 * Both read text[at] unchecked, so `at` must be below the text's size.
 */
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine::ui {

namespace {

bool IsContinuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0U) == 0x80U; }

}  // namespace

std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0U && lead < 0xF8U) {
    length = 4;
  } else if (lead >= 0xE0U && lead < 0xF0U) {
    length = 3;
  } else if (lead >= 0xC0U && lead < 0xE0U) {
    length = 2;
  }
  // A sequence cut off by the end counts byte by byte: a final E2 82 makes two steps of 1.
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(text[at + i])) return 1;
  }
  return length;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += SequenceLength(text, at)) ++count;
  return count;
}

// The result is a view into the caller's bytes and ends on a step boundary, never inside a
// sequence SequenceLength accepted.
std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; seen < count && at < text.size(); ++seen) at += SequenceLength(text, at);
  return text.substr(0, at);
}

std::optional<DecodedCodePoint> DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80U) return DecodedCodePoint{lead, 1};
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2;
    codePoint = lead & 0x1FU;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3;
    codePoint = lead & 0x0FU;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4;
    codePoint = lead & 0x07U;
  } else {
    // A continuation byte or 0xF8 and above cannot lead a sequence.
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(text[at + k])) return std::nullopt;
    codePoint = (codePoint << 6U) | (static_cast<std::uint8_t>(text[at + k]) & 0x3FU);
  }
  // Indexed by length, which is 2 to 4 here. C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFFU) return std::nullopt;
  if (codePoint >= 0xD800U && codePoint <= 0xDFFFU) return std::nullopt;
  return DecodedCodePoint{static_cast<char32_t>(codePoint), length};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<DecodedCodePoint> decoded = DecodeAt(text, at);
    if (!decoded) return false;
    at += decoded->length;
  }
  return true;
}

}  // namespace engine::ui
