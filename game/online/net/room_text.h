#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// The most characters a text field from another player keeps.
inline constexpr std::size_t kMaxRoomTextLength = 64;

// The first `limit` characters (UTF-8 code points; a broken sequence counts byte by byte).
[[nodiscard]] std::string LimitRoomText(std::string_view text, std::size_t limit = kMaxRoomTextLength);

// Another player's text as a label may show it: control characters and the direction overrides and
// isolates become spaces, so no text can reverse what stands around it, and every "<" gets a
// zero-width space after it, so no text can open a rich-text tag.
[[nodiscard]] std::string RoomTextForLabel(std::string_view text);

}  // namespace game
