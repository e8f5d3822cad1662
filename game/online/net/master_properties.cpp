/*
 * Filters a room property change by who wrote it. The master's changes pass whole; from anyone
 * else the reserved keys are dropped and the rest kept, with one warning naming all the dropped
 * keys.
 */
#include "game/online/net/master_properties.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

bool IsMasterOnlyRoomProperty(std::string_view key) {
  return std::find(MasterOnlyRoomProperties.begin(), MasterOnlyRoomProperties.end(), key) !=
         MasterOnlyRoomProperties.end();
}

services::RoomTable AcceptMasterProperties(std::string_view tag, const services::RoomTable& changed, int writer,
                                           const services::RoomClient& client) {
  if (writer == client.MasterClientActorNumber()) return changed;
  services::RoomTable accepted;
  std::string ignored;
  int count = 0;
  for (const auto& [key, value] : changed) {
    // With "st" and "color" from a non-master, "color" is kept and "st" goes into the warning; the
    // caller's table stays unchanged.
    if (!IsMasterOnlyRoomProperty(key)) {
      accepted.emplace(key, value);
      continue;
    }
    ignored += fmt::format("{}\"{}\"", count++ == 0 ? "" : ", ", key);
  }
  if (count > 0) {
    engine::LogWarning(fmt::format("{} Ignored {} written by actor {}: only the master may write {}", tag, ignored,
                                   writer, count == 1 ? "it" : "them"));
  }
  return accepted;
}

}  // namespace game
