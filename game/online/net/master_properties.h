#pragma once

#include <array>
#include <string_view>

#include "services/realtime/room_client.h"

namespace game {

// The room properties only the room's master writes once the room is made: the room's decisions,
// and what its creator (the master then) set among the creation options, which nobody changes
// later. The lobby window writes "st" and "sealed" on joining only while it is the master.
// The room service is configured with them: it refuses them from anyone else, and every room
// client drops anyone else's write of them, with a warning, before a reader hears of it.
inline constexpr std::array<std::string_view, 10> MasterOnlyRoomProperties = {
    services::RoomClient::kSceneProperty, "st", "sealed", "selectedLevel", "winnerActor", "winnerTs",
    "gm", "track", "car", "tier"};

}  // namespace game
