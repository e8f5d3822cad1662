/*
 * Prepares text from other players for storage and display: one function cuts it to a number of
 * code points, the other rewrites it code point by code point for a label.
 */
#include "game/online/net/room_text.h"

#include <optional>

#include "engine/ui/unicode_class.h"
#include "engine/ui/utf8.h"

namespace game {

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::string LimitRoomText(std::string_view text, std::size_t limit) {
  return std::string(engine::ui::FirstCodePoints(text, limit));
}

std::string RoomTextForLabel(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<engine::ui::DecodedCodePoint> decoded = engine::ui::DecodeAt(text, at);
    // A broken sequence advances one byte, so the loop always ends and decoding resumes at the
    // next byte.
    const std::size_t length = decoded ? decoded->length : 1;
    if (!decoded) {
      shown += kReplacementCharacter;
    } else if (engine::ui::IsLayoutControl(decoded->codePoint)) {
      shown += ' ';
    } else {
      shown.append(text.substr(at, length));
      if (text[at] == '<') shown += kZeroWidthSpace;
    }
    at += length;
  }
  return shown;
}

}  // namespace game
