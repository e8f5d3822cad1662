/*
 * Fills one entry of the room list with cleaned-up text but keeps the raw room name, which it
 * raises as a static event on joining, because the cleaned text might not match the real room.
 */
#include "game/online/lobby/room_object_info.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text_label.h"
#include "game/core/button_feedback.h"
#include "game/online/net/room_text.h"

namespace game {

void RoomObjectInfo::Initialize(const std::string& room, const std::string& car, int currentPlayers, int maxPlayers) {
  _roomNameInternal = room;
  // Another player typed it: it may hold anything, so it is shown cleaned up.
  if (roomName) roomName->SetText(RoomTextForLabel(LimitRoomText(room)));
  SetCarName(car);
  SetPlayers(currentPlayers, maxPlayers);
}

void RoomObjectInfo::SetCarName(const std::string& car) {
  if (!carName) return;
  if (car.empty()) {
    carName->SetText("");
    carName->GetObject().SetActive(false);
    return;
  }
  // Needed when an earlier empty car has hidden the label.
  carName->GetObject().SetActive(true);
  carName->SetText(RoomTextForLabel(LimitRoomText(car)));
}

void RoomObjectInfo::SetPlayers(int current, int max) {
  if (players) players->SetText(fmt::format("{0} / {1}", current, max));
}

void RoomObjectInfo::JoinToThisRoom() {
  engine::LogInfo("joining room");
  PlayButtonFeedback();
  // Without a stored name the label's text is sent, and without a label an empty name.
  const std::string name = !_roomNameInternal.empty() ? _roomNameInternal : (roomName ? roomName->Text() : std::string());
  OnJoinOtherOpenWorldRoom.Raise(name);
}

}  // namespace game
