#include "game/online/net/room_text.h"

namespace game {

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

// Bytes of the UTF-8 sequence starting at text[at]; 1 for a byte that starts none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead < 0xF0 ? 3 : 1;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string LimitRoomText(std::string_view text, std::size_t limit) {
  std::size_t at = 0;
  for (std::size_t count = 0; count < limit && at < text.size(); ++count) at += SequenceLength(text, at);
  return std::string(text.substr(0, at));
}

std::string RoomTextForLabel(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    // C1 controls are U+0080..U+009F, in UTF-8 0xC2 0x80..0x9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (length == 1 && (byte < 0x20 || byte == 0x7F)) {
      shown += ' ';
    } else if (c1) {
      shown += ' ';
    } else {
      shown.append(text.substr(at, length));
      if (byte == '<') shown += kZeroWidthSpace;
    }
    at += length;
  }
  return shown;
}

}  // namespace game
