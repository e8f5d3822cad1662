#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/realtime/room_types.h"

namespace game {

// The three lists of the lobby window, each with its own lobby and room kind.
enum class LobbyMode { City = 0, Duel = 1, King = 2 };

// "city", "duel", "king": the room property "gm" of the mode's rooms.
[[nodiscard]] const char* ModeText(LobbyMode mode);

// "sealed" as any client may have written it: a bool true, or the text "1" or "true" in any case.
[[nodiscard]] bool IsSealed(const services::RoomTable& properties);
// A room-list entry worth remembering: still listed, visible, open, not sealed, and either without
// a stage or still at "wait" (in any case).
[[nodiscard]] bool KeepInRoomCache(const services::RoomInfo& room);
// A remembered room as the list of `mode` shows it. Duel and King lists want an exact "wait" and a
// free seat; a room of an older client without "gm" shows only in the city list, and only when it
// seats more than two.
[[nodiscard]] bool ShowInMode(const services::RoomInfo& room, LobbyMode mode);
// The host's car a duel room lists; empty for every other room.
[[nodiscard]] std::string ListedCarName(const services::RoomInfo& room);

// A join refused because the room is closed or full, by code or by the service's words: a
// quick-duel search moves to the next shard on these.
[[nodiscard]] bool IsFullOrClosedRefusal(int code, std::string_view message);

// The rooms of the lobby as last heard, by name. A room keeps the place it was first heard of in;
// a later entry of the same room replaces it there.
class RoomListCache {
 public:
  void Store(const services::RoomInfo& room);
  void Drop(const std::string& name);
  void Clear() { rooms_.clear(); }

  [[nodiscard]] const services::RoomInfo* Find(const std::string& name) const;
  [[nodiscard]] bool Empty() const { return rooms_.empty(); }
  [[nodiscard]] const std::vector<services::RoomInfo>& Rooms() const { return rooms_; }

 private:
  std::vector<services::RoomInfo> rooms_;
};

}  // namespace game
