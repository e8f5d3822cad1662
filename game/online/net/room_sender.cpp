/*
 * Lets a room event through only from the one allowed actor number; the role merely picks the
 * wording of the warning.
 */
#include "game/online/net/room_sender.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

bool AcceptRoomSender(std::string_view tag, int code, int sender, int allowed, RoomSenderRole role) {
  if (sender == allowed) return true;
  engine::LogWarning(fmt::format("{} Ignored event {} from actor {}: only {} may send it", tag, code, sender,
                                 role == RoomSenderRole::Owner ? "its owner" : "the master"));
  return false;
}

}  // namespace game
