/*
 * Runs the lobby for two-player races, driven by the room client's callbacks. Connecting leads to
 * OnConnectedToMaster and the lobby, whose updates go into the _rooms cache and are drawn by
 * ShowRooms. Creating a room or joining a listed one both end in StartWaiting, whose routine loads
 * the race when the room is full. The allRooms entries serve CreateRoom too, as its check for
 * taken names.
 */
#include "game/online/modes/racing_window_lobby.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/text_label.h"
#include "game/online/lobby/room_object_info.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {
services::RoomClient& Client(engine::World& world) { return services::RoomClient::Of(world); }
}  // namespace

void RacingWindowLobby::OnCreate() {
  engine::LogInfo("Connecting to master/server");
  Connecting();
}

void RacingWindowLobby::OnEnable() {
  // The base class is enabled first and disabled last, so its part is in place while this class
  // adds and removes its own handler.
  RoomCallbacks::OnEnable();
  RoomObjectInfo::OnJoinOtherOpenWorldRoom.Add(this, &RacingWindowLobby::JoinListedRoom);
}

void RacingWindowLobby::OnDisable() {
  RoomObjectInfo::OnJoinOtherOpenWorldRoom.Remove(this, &RacingWindowLobby::JoinListedRoom);
  // Set so that a disconnect arriving later does not plan a new attempt; the line below cancels
  // one already planned.
  _leaving = true;
  CancelInvoke("Connecting");
  RoomCallbacks::OnDisable();
}

void RacingWindowLobby::Connecting() {
  auto& client = Client(GetWorld());
  // A planned retry may fire when the connection is already back; it then does nothing.
  if (client.IsConnected()) return;
  client.ConnectUsingSettings();
}

void RacingWindowLobby::OnConnectedToMaster() {
  engine::LogInfo("Connected to master/server...");
  // Success resets the wait, so the next loss starts again at one second.
  _retryDelay = FirstRetry;
  Client(GetWorld()).JoinLobby();
}

void RacingWindowLobby::OnDisconnected(services::DisconnectCause cause) {
  engine::LogWarning(fmt::format("Connection lost or failed ({0}); connecting again in {1} s", static_cast<int>(cause), _retryDelay));
  if (_leaving) return;
  // Not at once: a service that refuses would otherwise be asked again every frame.
  Invoke("Connecting", _retryDelay, [this] { Connecting(); });
  // The delay doubles after it has been used: 1, 2, 4, 8, 16, then 30 because 32 is over the
  // limit, and 30 from there on.
  _retryDelay = std::min(_retryDelay * 2, LongestRetry);
}

// Updates are merged into the cache instead of replacing it: rooms marked as removed are dropped,
// the others stored. The list is then drawn from the whole cache.
void RacingWindowLobby::OnRoomListUpdate(const std::vector<services::RoomInfo>& rooms) {
  for (const services::RoomInfo& room : rooms) {
    if (room.removedFromList) {
      _rooms.Drop(room.name);
    } else {
      _rooms.Store(room);
    }
  }
  ShowRooms();
}

// Rebuilds the list from nothing on each update, so entries of vanished rooms cannot stay behind.
void RacingWindowLobby::ShowRooms() {
  const auto& rooms = _rooms.Rooms();
  if (roomsHavent) roomsHavent->SetActive(rooms.empty());
  for (const auto& entry : allRooms) {
    if (entry) GetWorld().Destroy(*entry);
  }
  // One slot per cached room keeps entry i matched to room i. Rooms skipped below leave an empty
  // slot, so readers of allRooms must check each Ref.
  allRooms.assign(rooms.size(), {});
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const services::RoomInfo& room = rooms[i];
    // Other modes can have rooms in the same list; a room for four, for example, is skipped
    // because RoomSize is 2.
    if (!room.isOpen || !room.isVisible || room.playerCount < 1 || room.maxPlayers != RoomSize) continue;
    engine::Object* entry = GetWorld().GetResources().Instantiate(roomTemplate, listContent.Get());
    if (entry == nullptr) continue;
    if (auto* info = entry->GetComponent<RoomObjectInfo>()) {
      info->Initialize(room.name, "", room.playerCount, room.maxPlayers);
      if (info->players) info->players->SetText(fmt::format("{0}/{1}", room.playerCount, room.maxPlayers));
    }
    allRooms[i] = entry;
  }
}

void RacingWindowLobby::CreateRoom() {
  auto& client = Client(GetWorld());
  // Refused only when the client is neither in the lobby nor connected and ready; either one is
  // enough to go on.
  if (!client.InLobby() && !client.IsConnectedAndReady()) {
    if (errorNotification) errorNotification->Show("Internet bilan muommo!", "Serverga ulanish ketmoqda...");
    engine::LogInfo("Please wait, we connecting to server!");
    return;
  }
  const std::string name = roomNameInputField ? roomNameInputField->Text() : std::string();
  // True for an empty name and for one made of spaces and tabs alone. A missing input field gives
  // an empty name and ends here too.
  if (name.find_first_not_of(" \t") == std::string::npos) {
    engine::LogInfo("Room create failed!");
    return;
  }
  // Catches a taken name before asking the service, by label text or stored room name. Only listed
  // rooms have an entry, so the service can still refuse a name, which arrives in
  // OnCreateRoomFailed.
  for (const auto& entry : allRooms) {
    const auto* label = entry ? entry->GetComponentInChildren<engine::ui::TextLabel>() : nullptr;
    const auto* info = entry ? entry->GetComponent<RoomObjectInfo>() : nullptr;
    if (label == nullptr) continue;
    if (label->Text() == name || (info != nullptr && info->RoomName() == name)) {
      if (errorNotification) errorNotification->Show("Bunday nom band!", name + " nomli server mavjud, boshqa nom kiriting!");
      engine::LogInfo("Room with name " + name + " already exists!");
      return;
    }
  }
  services::RoomOptions options;
  options.maxPlayers = RoomSize;
  client.CreateRoom(name, options, std::string());
}

void RacingWindowLobby::OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) { engine::LogInfo("Room create failed!"); }

void RacingWindowLobby::OnCreatedRoom() {
  StartWaiting();
  engine::LogInfo("Room created!");
}

void RacingWindowLobby::JoinListedRoom(const std::string& name) {
  // Marks the coming OnJoinedRoom as a join from the list. A creator gets that callback as well,
  // but already started waiting in OnCreatedRoom.
  _joiningListed = true;
  Client(GetWorld()).JoinRoom(name);
}

void RacingWindowLobby::OnJoinedRoom() {
  if (!_joiningListed) return;
  _joiningListed = false;
  JoinedOtherRoom();
}

void RacingWindowLobby::JoinedOtherRoom() { StartWaiting(); }

// The running check also keeps out a late entry: once the routine has loaded the race or ended, it
// is not started again.
void RacingWindowLobby::OnPlayerEnteredRoom(const services::RoomPlayer& /*player*/) {
  // Not at the next 10 s check: the second player's car would reach this phone while it still
  // shows the lobby, and go with the lobby's scene.
  if (_waiting.IsRunning()) StartWaiting();
}

// Stops the old routine first, so at most one is waiting. A new one reads the player count at
// once, which makes a restart work as an immediate check.
void RacingWindowLobby::StartWaiting() {
  StopWaiting();
  _waiting = StartRoutine(WaitingRoutine());
}

void RacingWindowLobby::StopWaiting() { StopRoutine(_waiting); }

// Checks first and sleeps after, so a room that is already full starts without delay. It ends by
// itself when the room is gone or the race is loading; until then it refreshes the count on each
// round.
engine::Routine RacingWindowLobby::WaitingRoutine() {
  if (loadingScreen) loadingScreen->SetActive(true);
  for (;;) {
    auto& client = Client(GetWorld());
    if (!client.InRoom()) co_return;
    if (playersJoined) {
      playersJoined->SetText(fmt::format("Sizga mos raqib kutilmoqda...\n\n<size=25>O'yinchilar {0}/{1}</size>", client.PlayerCount(),
                                         client.MaxPlayers()));
    }
    if (client.PlayerCount() == RoomSize) {
      // Through the room, so a car the other phone makes meanwhile waits for the scene.
      client.LoadLevel(RacingScene);
      co_return;
    }
    co_await engine::WaitSeconds(CheckEvery);
  }
}

void RacingWindowLobby::CancelRaceMode() {
  auto& client = Client(GetWorld());
  if (!client.InRoom()) return;
  // Stopped before leaving, so the routine cannot load the race while the player is on the way
  // out.
  StopWaiting();
  client.LeaveRoom();
  engine::LogInfo("Player has ben leaved room");
  if (loadingScreen) loadingScreen->SetActive(false);
}

}  // namespace game
