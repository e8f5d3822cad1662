/*
 * Decides which rooms the lobby remembers and which of them a mode's list shows, reading loosely
 * typed properties that other clients wrote. Two filters run in turn: KeepInRoomCache when a
 * room-list notice arrives, then the stricter ShowInMode when a list is built, with RoomListCache
 * holding the rooms in between. A missing property, or one of an unexpected type, gets a fixed
 * answer instead of an error.
 */
#include "game/online/lobby/lobby_rooms.h"

#include <algorithm>

#include "engine/core/ascii_case.h"

namespace game {

namespace {

using engine::ContainsIgnoringCase;
using engine::EqualsIgnoringCase;

const services::RoomValue* Property(const services::RoomTable& properties, const std::string& key) {
  const auto found = properties.find(key);
  return found != properties.end() ? &found->second : nullptr;
}

}  // namespace

const char* ModeText(LobbyMode mode) {
  switch (mode) {
    case LobbyMode::Duel:
      return "duel";
    case LobbyMode::King:
      return "king";
    case LobbyMode::City:
      break;
  }
  return "city";
}

bool IsSealed(const services::RoomTable& properties) {
  const services::RoomValue* sealed = Property(properties, "sealed");
  if (sealed == nullptr) return false;
  if (sealed->IsBool()) return sealed->Bool();
  if (sealed->IsString()) return sealed->String() == "1" || EqualsIgnoringCase(sealed->String(), "true");
  // Other types count as not sealed: the text "1" seals a room, the number 1 does not.
  return false;
}

bool KeepInRoomCache(const services::RoomInfo& room) {
  if (room.removedFromList || !room.isVisible || !room.isOpen) return false;
  if (IsSealed(room.customProperties)) return false;
  const services::RoomValue* stage = Property(room.customProperties, "st");
  // A stage spelled "Wait" is kept here, yet the exact comparison in ShowInMode leaves that room
  // out of the duel and king lists.
  return stage == nullptr || !stage->IsString() || stage->String().empty() || EqualsIgnoringCase(stage->String(), "wait");
}

bool ShowInMode(const services::RoomInfo& room, LobbyMode mode) {
  const services::RoomValue* gameMode = Property(room.customProperties, "gm");
  if (gameMode == nullptr) return mode == LobbyMode::City && room.maxPlayers > 2;
  if (IsSealed(room.customProperties)) return false;
  if (!gameMode->IsString() || gameMode->String() != ModeText(mode)) return false;
  if (mode == LobbyMode::City) return true;
  const services::RoomValue* stage = Property(room.customProperties, "st");
  const bool waiting = stage != nullptr && stage->IsString() && stage->String() == "wait";
  return waiting && room.playerCount < room.maxPlayers;
}

std::string ListedCarName(const services::RoomInfo& room) {
  const services::RoomValue* gameMode = Property(room.customProperties, "gm");
  if (gameMode == nullptr || !gameMode->IsString() || gameMode->String() != "duel") return {};
  const services::RoomValue* car = Property(room.customProperties, "car");
  if (car == nullptr || car->IsNull()) return {};
  return car->IsString() ? car->String() : car->ToString();
}

bool IsFullOrClosedRefusal(int code, std::string_view message) {
  if (code == services::RoomError::kRoomClosed || code == services::RoomError::kRoomFull) return true;
  return ContainsIgnoringCase(message, "full") || ContainsIgnoringCase(message, "closed") ||
         ContainsIgnoringCase(message, "seal");
}

void RoomListCache::Store(const services::RoomInfo& room) {
  const auto found = std::find_if(rooms_.begin(), rooms_.end(), [&](const auto& each) { return each.name == room.name; });
  // Replacing in place keeps the order of first hearing, which a list rebuilt without sorting
  // shows.
  if (found != rooms_.end()) {
    *found = room;
  } else {
    rooms_.push_back(room);
  }
}

void RoomListCache::Drop(const std::string& name) {
  std::erase_if(rooms_, [&](const services::RoomInfo& each) { return each.name == name; });
}

// The pointer leads into the vector, so use it before the next Store, Drop or Clear, which can
// move or remove the room.
const services::RoomInfo* RoomListCache::Find(const std::string& name) const {
  const auto found = std::find_if(rooms_.begin(), rooms_.end(), [&](const auto& each) { return each.name == name; });
  return found != rooms_.end() ? &*found : nullptr;
}

}  // namespace game
