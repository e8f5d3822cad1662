#pragma once

#include <string>

namespace services {
class RoomClient;
}

namespace game {

// The room's mode "gm" when it is a string; empty outside a room or without one.
[[nodiscard]] std::string RoomGameMode(const services::RoomClient& client);
// A duel room: the mode "duel", or two seats in a room whose mode is missing or empty. False
// outside a room.
[[nodiscard]] bool IsDuelRoom(const services::RoomClient& client);

}  // namespace game
