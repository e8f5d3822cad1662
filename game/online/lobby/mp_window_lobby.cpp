/*
 * Runs the lobby window from three sources: clicks, the room client's notices and two polling
 * routines. Clicks choose a mode and send requests, and the notices carry on from there, so
 * opening a lobby is spread over several methods that meet in JoinModeLobby. Room-list notices
 * fill the cache, and RebuildList turns it into entry objects filtered by _lobbyMode. Once a room
 * is joined, the room's own mode picks the scene, and a duel goes through TrySealAndStartIfReady.
 * What OnEnable subscribes and starts, OnDisable must remove and stop.
 */
#include "game/online/lobby/mp_window_lobby.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_collator.h"
#include "engine/ui/text_label.h"
#include "game/core/button_feedback.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/online/net/room_mode.h"
#include "game/online/lobby/room_object_info.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

using services::ClientState;

// Matches the two players TrySealAndStartIfReady waits for; with more seats a third player could
// slip in before the master closes the room.
constexpr int kDuelMaxPlayers = 2;
constexpr int kKingMaxPlayers = 5;
constexpr int kCityMaxPlayers = 16;

// One such character anywhere is enough, at the ends too, since names are not trimmed.
bool HasWhiteSpace(const std::string& text) { return text.find_first_of(" \t\n\r") != std::string::npos; }

}  // namespace

services::RoomClient& MPWindowLobby::Client() const { return services::RoomClient::Of(GetWorld()); }

// City is also the answer for a value outside the enum, so the result is never null.
const char* MPWindowLobby::LobbyOf(LobbyMode mode) {
  switch (mode) {
    case LobbyMode::Duel:
      return DUEL_LOBBY;
    case LobbyMode::King:
      return KING_LOBBY;
    case LobbyMode::City:
      break;
  }
  return CITY_LOBBY;
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void MPWindowLobby::OnEnable() {
  // These events are static and outlive the window, so each Add here needs its Remove in
  // OnDisable, or a click would still reach a disabled window.
  ChooseGameModePanel::OnOnlineModeClick.Add(this, &MPWindowLobby::OpenCityLobby);
  ChooseGameModePanel::OnDuelModeClick.Add(this, &MPWindowLobby::OpenDuelLobby);
  ChooseGameModePanel::OnKingModeClick.Add(this, &MPWindowLobby::OpenKingLobby);
  RoomObjectInfo::OnJoinOtherOpenWorldRoom.Add(this, &MPWindowLobby::TryJoinRoom);

  if (_canvasGroup) engine::tween::SetHidden(*_canvasGroup);
  if (_createRoomButton) {
    // Locked until OnConnectedToMaster or the watcher finds that a room can be created.
    _createRoomButton->SetInteractable(false);
    _createRoomButton->onClick.AddListener(this, &MPWindowLobby::OnCreateRoomButtonClick);
  }
  if (_exitButton) _exitButton->onClick.AddListener(this, &MPWindowLobby::OnExitButtonClick);
  _watcher = StartRoutine(ConnectionWatcher());
  _refresher = StartRoutine(PeriodicRefresh());
  // Lets the master's LoadLevel take the other player along. The second player of a duel loads
  // nothing himself and would otherwise stay behind in the menu scene.
  Client().SetAutomaticallySyncScene(true);
}

void MPWindowLobby::OnDisable() {
  ChooseGameModePanel::OnOnlineModeClick.Remove(this, &MPWindowLobby::OpenCityLobby);
  ChooseGameModePanel::OnDuelModeClick.Remove(this, &MPWindowLobby::OpenDuelLobby);
  ChooseGameModePanel::OnKingModeClick.Remove(this, &MPWindowLobby::OpenKingLobby);
  RoomObjectInfo::OnJoinOtherOpenWorldRoom.Remove(this, &MPWindowLobby::TryJoinRoom);
  if (_createRoomButton) _createRoomButton->onClick.RemoveListener(this, &MPWindowLobby::OnCreateRoomButtonClick);
  if (_exitButton) _exitButton->onClick.RemoveListener(this, &MPWindowLobby::OnExitButtonClick);
  StopRoutine(_watcher);
  StopRoutine(_refresher);
  StopQuickDuelRoutines();
  // Notices that arrive later test this flag, so a refused join no longer starts another retry.
  _qmSearching = false;
  _qmShardIndex = 0;
}

// ---- Opening a lobby -----------------------------------------------------------------------------

void MPWindowLobby::OpenCityLobby() { OpenLobby(LobbyMode::City); }
void MPWindowLobby::OpenDuelLobby() { OpenLobby(LobbyMode::Duel); }
void MPWindowLobby::OpenKingLobby() { OpenLobby(LobbyMode::King); }

void MPWindowLobby::OpenLobby(LobbyMode mode) {
  services::RoomClient& client = Client();
  // The mode first, so a lobby joined from here, or once the connection is up, is this mode's.
  // For the city that is all: the list shown stays until the next room-list notice or refresh.
  _lobbyMode = mode;
  if (client.State() == ClientState::Disconnected) {
    // This only starts the connection; OnConnectedToMaster joins the lobby of the mode stored
    // above.
    client.ConnectUsingSettings();
  } else {
    JoinModeLobby();
  }
  // Rebuilds the list from the cache at once, so the previous mode's rooms do not linger until the
  // next notice.
  if (mode != LobbyMode::City) SetLobbyMode(static_cast<int>(mode));
  ShowWindow();
}

void MPWindowLobby::JoinModeLobby() {
  services::RoomClient& client = Client();
  const std::string lobby = LobbyOf(_lobbyMode);
  if (client.State() == ClientState::JoinedLobby) {
    // Opening a window, switching modes and the connection notices may all ask for the same lobby;
    // a repeated call ends here instead of leaving and rejoining it.
    if (client.CurrentLobby() == lobby) return;
    client.LeaveLobby();
    client.JoinLobby(lobby);
  } else if (client.State() == ClientState::ConnectedToMasterServer) {
    client.JoinLobby(lobby);
  }
  // Still connecting or joining a lobby: the connected and joined-lobby notices finish the job.
  // In a room: the lobby waits until the room is left.
}

void MPWindowLobby::SetLobbyMode(int mode) {
  // The clamp comes before the cast so that the mode stays a named one: -1 becomes City and 7
  // becomes King.
  _lobbyMode = static_cast<LobbyMode>(std::clamp(mode, 0, 2));
  if (Client().IsConnected()) JoinModeLobby();
  RebuildList(false);
}

void MPWindowLobby::ShowWindow() {
  if (_canvasGroup) engine::tween::FadeIn(*_canvasGroup, kWindowFadeSeconds);
}

void MPWindowLobby::OnExitButtonClick() {
  PlayButtonFeedback();
  // Only the panel fades. Nothing here disconnects, leaves the lobby or cancels a running search.
  if (_canvasGroup) engine::tween::FadeOut(*_canvasGroup, kWindowFadeSeconds);
}

// ---- Connection notices --------------------------------------------------------------------------

void MPWindowLobby::OnConnectedToMaster() {
  // The watcher may lock the button again at its next pass, because it asks for a joined lobby and
  // not just for a connection.
  if (_createRoomButton) _createRoomButton->SetInteractable(true);
  // CreateRoom sends nothing until this is set, and OnDisconnected clears it.
  _hasJoinedToLobbyOrConnectedToServer = true;
  if (_waitConnectionWarning) _waitConnectionWarning->SetActive(false);
  JoinModeLobby();
}

void MPWindowLobby::OnJoinedLobby() {
  // A mode chosen while another lobby was being joined: that one has arrived, so move on to the
  // mode's own. A search goes its own way to "DUEL".
  if (_qmSearching || Client().CurrentLobby() == LobbyOf(_lobbyMode)) return;
  JoinModeLobby();
}

void MPWindowLobby::OnDisconnected(services::DisconnectCause cause) {
  ShowWaitConnection();
  if (_createRoomButton) _createRoomButton->SetInteractable(false);
  _hasJoinedToLobbyOrConnectedToServer = false;
  // The remembered rooms belong to the lost connection; kept, they would come back at the next
  // rebuild.
  _roomCache.Clear();
  DestroyListEntries();
  if (roomsHavent) roomsHavent->SetActive(true);
  // The search's own reconnect to its region disconnects on purpose; nothing else may.
  if (_qmSearching && cause != services::DisconnectCause::DisconnectByClientLogic) {
    FailQuickDuelSearch(fmt::format("disconnected ({})", services::ToString(cause)));
  }
}

// ---- The room list -------------------------------------------------------------------------------

void MPWindowLobby::OnRoomListUpdate(const std::vector<services::RoomInfo>& rooms) {
  // The notice is taken as a set of changes: a cached room it does not mention stays. A room that
  // was closed, sealed or moved past "wait" comes as an entry that fails the filter, and that is
  // what removes it.
  for (const services::RoomInfo& room : rooms) {
    if (KeepInRoomCache(room)) {
      _roomCache.Store(room);
    } else {
      _roomCache.Drop(room.name);
    }
  }
  RebuildList(true);
}

void MPWindowLobby::DestroyListEntries() {
  for (const engine::Ref<RoomObjectInfo>& entry : allRooms) {
    // An entry may already have gone with its scene, hence the check.
    if (entry) GetWorld().Destroy(entry->GetObject());
  }
  allRooms.clear();
}

// Builds the list from nothing each time. The pointers in `shown` lead into the cache's vector, so
// nothing may change the cache until the last entry is made.
void MPWindowLobby::RebuildList(bool sortByName) {
  DestroyListEntries();
  std::vector<const services::RoomInfo*> shown;
  for (const services::RoomInfo& room : _roomCache.Rooms()) {
    if (ShowInMode(room, _lobbyMode)) shown.push_back(&room);
  }
  if (sortByName) {
    // The device's language now: it may have changed since the last list.
    const engine::ui::TextCollator order(GetWorld().Device().language);
    // Sorts the pointers only; the cache keeps its own order.
    std::sort(shown.begin(), shown.end(),
              [&order](const services::RoomInfo* a, const services::RoomInfo* b) { return order.Less(a->name, b->name); });
  }
  // Set before the template is checked, so the empty notice is right even where no entry can be
  // built.
  if (roomsHavent) roomsHavent->SetActive(shown.empty());
  if (!roomTemplate || !listContent) return;
  allRooms.reserve(shown.size());
  int number = 0;
  for (const services::RoomInfo* room : shown) {
    engine::Object* made = nullptr;
    {
      // The entry wakes once it is wired, like a template instantiated under its parent.
      const engine::World::ConstructionBatch batch(GetWorld());
      made = &roomTemplate(GetWorld());
      made->SetParent(listContent.Get(), false);
      // Names of rooms hold any character: the entry is found by its place in the list.
      made->SetName(fmt::format("Entry{}", ++number));
    }
    auto* entry = made->GetComponent<RoomObjectInfo>();
    if (entry == nullptr) {
      engine::LogError("[Lobby] The room list's entry template has no RoomObjectInfo");
      GetWorld().Destroy(*made);
      // The number is already used up, so the names of later entries stay unique.
      continue;
    }
    entry->Initialize(room->name, ListedCarName(*room), room->playerCount, room->maxPlayers);
    allRooms.emplace_back(entry);
  }
}

// Puts the button and the warning right once every _updateCooldown seconds, whatever the notices
// and error paths set in between. Without a button, being in a lobby alone decides about the
// warning.
engine::Routine MPWindowLobby::ConnectionWatcher() {
  while (true) {
    const bool inLobby = Client().State() == ClientState::JoinedLobby;
    if (_createRoomButton) _createRoomButton->SetInteractable(inLobby);
    const bool canCreate = _createRoomButton ? _createRoomButton->Interactable() : inLobby;
    if (_waitConnectionWarning) _waitConnectionWarning->SetActive(!canCreate);
    co_await engine::WaitSeconds(_updateCooldown);
  }
}

engine::Routine MPWindowLobby::PeriodicRefresh() {
  while (true) {
    // Waits first, so a freshly enabled window does not rebuild at once. The refresh asks the
    // service for nothing: it filters and sorts the cached rooms again.
    co_await engine::WaitSeconds(kRefreshSeconds);
    if (!_roomCache.Empty()) RebuildList(true);
  }
}

// ---- Creating and joining ------------------------------------------------------------------------

void MPWindowLobby::OnCreateRoomButtonClick() {
  PlayButtonFeedback();
  CreateRoom();
}

// The checks run from the connection to the name, and the first that fails ends the call with its
// own feedback. The request is only sent here: OnJoinedRoom takes over when it succeeds,
// OnCreateRoomFailed when it is refused.
void MPWindowLobby::CreateRoom() {
  engine::LogInfo("Creating room");
  services::RoomClient& client = Client();
  const ClientState state = client.State();
  if (state == ClientState::Disconnected) {
    ShowWaitConnection();
    return;
  }
  if (state == ClientState::ConnectingToMasterServer || state == ClientState::JoiningLobby) {
    ShowConnectionError();
    ShowWaitConnection();
    return;
  }
  // The watcher hides it again within a second while the client stays in a lobby.
  ShowWaitConnection();
  const std::string name = roomNameInputField ? roomNameInputField->Text() : std::string();
  if (name.empty()) {
    ShowError("multiplayer.error.noname.title", "multiplayer.error.noname.des");
    return;
  }
  if (HasWhiteSpace(name)) {
    ShowErrorText("INVALID NAME", "Room name cannot contain spaces or whitespace characters.");
    return;
  }
  // Only the entries shown count: a room of the same name in another mode's list is no clash.
  const bool listed = std::any_of(allRooms.begin(), allRooms.end(), [&name](const engine::Ref<RoomObjectInfo>& entry) {
    // Case counts, so "Race" and "race" do not clash here. A taken name that slips through comes
    // back as kRoomNameTaken in OnCreateRoomFailed.
    return entry && entry->RoomName() == name;
  });
  if (listed) {
    ShowError("multiplayer.error.alreadyname", "multiplayer.error.alreadyname.des");
    return;
  }
  if (!_hasJoinedToLobbyOrConnectedToServer) {
    ShowWaitConnection();
    return;
  }

  engine::LogInfo("Create");
  const bool duel = _lobbyMode == LobbyMode::Duel;
  services::RoomOptions options;
  options.isVisible = true;
  options.isOpen = true;
  options.cleanupCacheOnLeave = true;
  options.maxPlayers = duel ? kDuelMaxPlayers : _lobbyMode == LobbyMode::King ? kKingMaxPlayers : kCityMaxPlayers;
  // ShowInMode compares "gm" and "wait" letter for letter, so another spelling here would hide a
  // new duel or King room from the lists.
  options.customRoomProperties = {{"gm", ModeText(_lobbyMode)},
                                  {"st", "wait"},
                                  {"track", duel ? _duelDefaultTrack : std::string()},
                                  {"car", duel ? VehicleCustomization::CurrentCarName.Get() : std::string()}};
  // Names the properties the list's filters and entries read. "sealed" is named although it is not
  // set yet, because OnJoinedRoom adds it to a King room later.
  options.customRoomPropertiesForLobby = {"gm", "st", "track", "car", "sealed"};
  // The lobby is passed by name, so the room belongs to its mode's lobby whichever one the client
  // is in.
  client.CreateRoom(name, options, std::string(LobbyOf(_lobbyMode)));
}

void MPWindowLobby::TryJoinRoom(const std::string& name) {
  engine::LogInfo("TryJoinRoom");
  services::RoomClient& client = Client();
  if (client.State() == ClientState::Disconnected) {
    ShowWaitConnection();
    return;
  }
  if (client.State() == ClientState::ConnectingToMasterServer) {
    ShowConnectionError();
    ShowWaitConnection();
    return;
  }
  // A room the cache does not know (gone a moment ago, say) is asked for all the same.
  if (const services::RoomInfo* known = _roomCache.Find(name)) {
    // The cached counts are as old as the last notice: they spare a hopeless request, but the
    // service still has the last word. A room at 16 of 16 is refused here, one at 3 of 0 goes on.
    engine::LogInfo(fmt::format("Room max players: {}", known->maxPlayers));
    // A maximum of 0 is a room without a limit.
    if (known->maxPlayers > 0 && known->playerCount >= known->maxPlayers) {
      engine::LogInfo("Room is full. Cannot join.");
      ShowError("multiplayer.error.roomfull.title", "multiplayer.error.roomfull.desc");
      return;
    }
  }
  ShowWaitConnection();
  engine::LogInfo("TryJoinRoom");
  OnStartJoinRoom.Raise(_lobbyMode == LobbyMode::Duel ? "DuelMode" : "CityMode");
  client.JoinRoom(name);
}

void MPWindowLobby::OnCreateRoomFailed(int code, const std::string& /*message*/) {
  engine::LogInfo("OnCreateRoomFailed");
  ShowWaitConnection();
  // Locks the button until the watcher next finds the client in a lobby, which spaces out repeated
  // tries.
  if (_createRoomButton) _createRoomButton->SetInteractable(false);
  // A hidden room (a quick duel's) can hold the name without being listed.
  if (code == services::RoomError::kRoomNameTaken) {
    ShowError("multiplayer.error.alreadyname", "multiplayer.error.alreadyname.des");
  } else {
    ShowConnectionError();
  }
}

void MPWindowLobby::OnJoinRoomFailed(int code, const std::string& message) {
  engine::LogInfo(fmt::format("OnJoinRoomFailed code={0} msg={1}", code, message));
  // Outside a search a refused join is only logged; the waiting sign TryJoinRoom put up is left
  // for the watcher to hide.
  if (!_qmSearching) return;
  if (IsFullOrClosedRefusal(code, message)) {
    // Stopping the earlier retry keeps one pending at a time; two could each start an attempt of
    // their own.
    StopRoutine(_qmRetry);
    _qmRetry = StartRoutine(QM_RetryNextShard(code));
  } else {
    FailQuickDuelSearch(fmt::format("join refused: {} ({})", message, code));
  }
}

// ---- In a room -----------------------------------------------------------------------------------

void MPWindowLobby::OnJoinedRoom() {
  services::RoomClient& client = Client();
  engine::LogInfo("OnJoinedRoom in Lobby");
  engine::LogInfo(fmt::format("[QM] Joined room '{0}' pc={1}/{2} master={3} region='{4}'", client.RoomName(),
                              client.PlayerCount(), client.MaxPlayers(), client.IsMasterClient(), client.CurrentRegion()));
  _qmShardIndex = 0;
  // The car's id and tier are known only from the start of a search, so a player who joined a
  // named room publishes neither.
  if (_qmSearching) client.SetLocalPlayerProperties({{"carId", _qmCarId}, {"carTier", _qmCarTier}});

  // The room is asked, not _lobbyMode, because a quick-duel search may run while the window lists
  // another mode.
  const std::string mode = game::RoomGameMode(Client());
  if (mode == "duel") {
    // The first player waits here for the second; the master then loads the duel for both.
    TrySealAndStartIfReady();
    return;
  }
  if (mode == "king") {
    if (client.IsMasterClient()) {
      client.SetOpen(false);
      client.SetVisible(false);
      client.SetRoomProperties({{"st", "race"}, {"sealed", true}});
    }
    client.LoadLevel("KingMode");
    return;
  }
  // A mode that is neither "duel" nor "king" ends up in the city scene. Each client loads it on
  // its own arrival, without waiting for more players.
  client.LoadLevel("CityMode");
}

void MPWindowLobby::OnPlayerEnteredRoom(const services::RoomPlayer& player) {
  const services::RoomClient& client = Client();
  engine::LogInfo(fmt::format("[QM] PlayerEntered '{0}' actor={1} pc={2}/{3}", player.nickName, player.actorNumber,
                              client.PlayerCount(), client.MaxPlayers()));
  // This notice comes to everyone in the room; the check for the master is made inside the call.
  TrySealAndStartIfReady();
}

void MPWindowLobby::TrySealAndStartIfReady() {
  services::RoomClient& client = Client();
  engine::LogInfo(fmt::format("[QM] TrySeal: inRoom={0} master={1} pc={2}/{3}", client.InRoom(), client.IsMasterClient(),
                              client.PlayerCount(), client.MaxPlayers()));
  // Reached both on joining and when another player enters, so the start does not depend on which
  // of the two completes the pair. A master still alone stops here and tries again at the next
  // arrival.
  if (!client.InRoom() || !client.IsMasterClient() || client.PlayerCount() < 2) return;
  // Only a duel starts from here: a city room stays open to whoever comes while its master loads.
  if (game::RoomGameMode(Client()) != "duel") return;
  // The room is closed and hidden before the load begins, so nobody joins during the scene change.
  // The stage "race" also makes KeepInRoomCache drop it on other clients.
  client.SetOpen(false);
  client.SetVisible(false);
  client.SetRoomProperties({{"st", "race"}});
  engine::LogInfo("[QM] Two players ready. Master loading DuelMode (scene sync enabled)");
  client.LoadLevel("DuelMode");
}

// ---- Feedback ------------------------------------------------------------------------------------

void MPWindowLobby::ShowWaitConnection() {
  if (_waitConnectionWarning) _waitConnectionWarning->SetActive(true);
}

void MPWindowLobby::ShowConnectionError() {
  ShowError("multiplayer.error.connection.header", "multiplayer.error.connection.desc");
}

// Looks the keys up in the current language each time. A message without a key goes straight to
// ShowErrorText.
void MPWindowLobby::ShowError(const std::string& headerKey, const std::string& descriptionKey) {
  engine::ui::Localization& texts = engine::ui::Localization::Current();
  ShowErrorText(texts.GetText(headerKey), texts.GetText(descriptionKey));
}

void MPWindowLobby::ShowErrorText(const std::string& header, const std::string& description) {
  if (!_errorNotification) {
    engine::LogWarning("[Lobby] No error popup to show: " + header + " - " + description);
    return;
  }
  engine::ui::PanelGroup& popup = *_errorNotification;
  // The older popup's fade-out is tied to the group too, so it cannot cut this one short.
  engine::tween::Tweens::Current().Kill(popup);
  // Starts from clear even if an older popup was still half visible.
  popup.SetAlpha(0.F);
  if (_errorHeader) _errorHeader->SetText(header);
  if (_errorDesc) _errorDesc->SetText(description);
  // The callbacks hold a Ref because the menu can be destroyed during the fade or the wait; each
  // one checks it again before touching the group.
  const engine::Ref<engine::ui::PanelGroup> ref(popup);
  engine::tween::FadeTo(popup, 1.F, kPopupFadeSeconds).OnComplete([ref] {
    if (!ref) return;
    // The popup stays for 3 real seconds after its 0.2-second fade-in. Tying the wait to the group
    // lets the Kill above cancel it when a newer popup arrives, which would otherwise be faded out
    // too early.
    engine::tween::DelayedCall(
        kPopupShownRealSeconds,
        [ref] {
          if (ref) engine::tween::FadeTo(*ref, 0.F, kPopupFadeSeconds);
        },
        true)
        .SetTarget(*ref);
  });
}

}  // namespace game
