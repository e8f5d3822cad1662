#pragma once

#include <array>
#include <string_view>

#include "services/realtime/room_client.h"
#include "services/realtime/room_types.h"

namespace game {

// The room properties only the room's master writes once the room is made: the room's decisions,
// and what its creator (the master then) set among the creation options, which nobody changes
// later. The lobby window writes "st" and "sealed" on joining only while it is the master.
// The room service is configured to refuse them from anyone else; a reader of a property notice
// still checks its writer through AcceptMasterProperties.
inline constexpr std::array<std::string_view, 10> MasterOnlyRoomProperties = {
    services::RoomClient::kSceneProperty, "st", "sealed", "selectedLevel", "winnerActor", "winnerTs",
    "gm", "track", "car", "tier"};

[[nodiscard]] bool IsMasterOnlyRoomProperty(std::string_view key);

// What a reader may take of a room property notice: every change the room's master wrote; of
// anyone else's, all but the master-only ones, which are dropped with one warning under `tag`.
[[nodiscard]] services::RoomTable AcceptMasterProperties(std::string_view tag, const services::RoomTable& changed,
                                                         int writer, const services::RoomClient& client);

}  // namespace game
