/*
 * Splits UTF-8 text into code points and sorts code points into classes. The letter, digit and
 * control tests are plain comparisons against fixed ranges, while IsBlank walks the bytes itself
 * and asks ICU about each code point. CodePoints takes sequence boundaries from SequenceLength and
 * leaves Decode to assemble the bits. Nothing here keeps state between calls.
 */
#include "engine/ui/unicode_class.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {

using Range = std::pair<char32_t, char32_t>;

// Letter ranges, inclusive; signs and punctuation inside the blocks are left out.
constexpr std::array<Range, 22> kLetters{{
    {U'A', U'Z'},       {U'a', U'z'},       {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA},
    {0x00C0, 0x00D6},   {0x00D8, 0x00F6},   {0x00F8, 0x02AF},  // Latin-1 letters, Latin Extended A and B, IPA
    {0x0370, 0x0373},   {0x0376, 0x0377},   {0x037B, 0x037D}, {0x0386, 0x0386}, {0x0388, 0x03FF},  // Greek
    {0x0400, 0x0481},   {0x048A, 0x052F},  // Cyrillic and its supplement
    {0x0531, 0x0556},   {0x0561, 0x0587},  // Armenian
    {0x05D0, 0x05EA},  // Hebrew
    {0x0620, 0x064A},   {0x0671, 0x06D3},  // Arabic
    {0x1E00, 0x1FFF},  // Latin Extended Additional, Greek Extended
    {0xFF21, 0xFF5A},  // full-width Latin (the gap holds punctuation, checked below)
}};

constexpr std::array<Range, 4> kDigits{{{U'0', U'9'}, {0x0660, 0x0669}, {0x06F0, 0x06F9}, {0xFF10, 0xFF19}}};

// A linear scan with both ends inclusive, so the tables need no particular order.
template <std::size_t N>
bool InRanges(const std::array<Range, N>& ranges, char32_t codePoint) {
  for (const auto& [first, last] : ranges) {
    if (codePoint >= first && codePoint <= last) return true;
  }
  return false;
}

// Trusts the length it is given and checks nothing: the caller must have made sure that many bytes
// exist. E2 82 AC with length 3 gives 0x2000 | 0x80 | 0x2C = U+20AC.
char32_t Decode(std::string_view text, std::size_t at, std::size_t length) {
  // Going through unsigned char matters where char is signed: a lone 0xFF would otherwise widen to
  // 0xFFFFFFFF instead of 0xFF.
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
  switch (length) {
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4: return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default: return byte(0);
  }
}

}  // namespace

std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < text.size();) {
    // At least 1 and never past the end, so the loop advances and Decode stays inside the text.
    const std::size_t length = SequenceLength(text, at);
    points.push_back(Decode(text, at, length));
    at += length;
  }
  return points;
}

bool IsLetter(char32_t codePoint) {
  // U+FF3B..U+FF40 lie between the full-width capitals and small letters, inside the table's last
  // range, so they must be refused before the lookup.
  if (codePoint >= 0xFF3B && codePoint <= 0xFF40) return false;
  if (codePoint == 0x00D7 || codePoint == 0x00F7) return false;
  return InRanges(kLetters, codePoint);
}

bool IsDigit(char32_t codePoint) { return InRanges(kDigits, codePoint) || (codePoint >= 0x0966 && codePoint <= 0x096F); }

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

bool IsLayoutControl(char32_t codePoint) {
  return IsControl(codePoint) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0x2028 || codePoint == 0x2029;
}

bool IsBlank(std::string_view text) {
  // ICU's macro indexes with a 32-bit signed integer; longer text is reported as not blank without
  // being read.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t at = 0; at < length;) {
    UChar32 codePoint = 0;
    U8_NEXT(text.data(), at, length, codePoint);
    // U8_NEXT moves `at` forward and yields a negative value for ill-formed bytes, which ends the
    // scan here.
    if (codePoint < 0 || !u_isUWhiteSpace(codePoint)) return false;
  }
  return true;
}

}  // namespace engine::ui
