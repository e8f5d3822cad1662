/*
 * Shortens other players' text and rewrites it for labels, stepping by whole UTF-8 sequences so
 * that no character is split.
 */
#include "game/online/net/room_text.h"

#include "engine/ui/utf8.h"

namespace game {

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

}  // namespace

std::string LimitRoomText(std::string_view text, std::size_t limit) {
  return std::string(engine::ui::FirstCodePoints(text, limit));
}

std::string RoomTextForLabel(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = engine::ui::SequenceLength(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    // C1 controls are U+0080..U+009F, in UTF-8 0xC2 0x80..0x9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    // Single-byte controls, such as a line break or tab, and DEL become one space each.
    if (length == 1 && (byte < 0x20 || byte == 0x7F)) {
      shown += ' ';
    } else if (c1) {
      shown += ' ';
    } else {
      shown.append(text.substr(at, length));
      // "<b>" turns into "<", a zero-width space and "b>", which looks the same but is no tag.
      if (byte == '<') shown += kZeroWidthSpace;
    }
    at += length;
  }
  return shown;
}

}  // namespace game
