#pragma once

#include <string_view>

namespace game {

// Who may send a room event or make a call: the owner of the object it is about, or the master.
enum class RoomSenderRole { Owner, Master };

// True when `sender` is the one actor allowed to send it (`allowed`: the owner's or the master's
// actor number). Anyone else is ignored with a warning under `tag`.
bool AcceptRoomSender(std::string_view tag, int code, int sender, int allowed, RoomSenderRole role);

}  // namespace game
