/*
 * Reads the room's mode from its "gm" property and tells duel rooms by it, or by their two seats
 * when no mode text is there.
 */
#include "game/online/net/room_mode.h"

#include "services/realtime/room_client.h"

namespace game {

std::string RoomGameMode(const services::RoomClient& client) {
  if (!client.InRoom()) return {};
  const services::RoomTable& properties = client.RoomProperties();
  const auto mode = properties.find("gm");
  return mode != properties.end() && mode->second.IsString() ? mode->second.String() : std::string();
}

bool IsDuelRoom(const services::RoomClient& client) {
  if (!client.InRoom()) return false;
  const std::string mode = RoomGameMode(client);
  // A stated mode outranks the seat count: two seats with "king" is no duel.
  return !mode.empty() ? mode == "duel" : client.MaxPlayers() == 2;
}

}  // namespace game
