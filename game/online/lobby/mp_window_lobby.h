#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/static_event.h"
#include "engine/time/routine.h"
#include "game/online/lobby/lobby_rooms.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
namespace ui {
class Button;
class InputField;
class PanelGroup;
class TextLabel;
}  // namespace ui
}  // namespace engine
namespace services {
class RoomClient;
}

namespace game {

class RoomObjectInfo;

// The main menu's lobby window: owns the room connection while the player is in the menus, lists
// the rooms of the chosen mode, creates and joins named rooms, and runs the quick-duel search.
//
// Window: hidden → (a mode of the main menu) shown → (exit button) hidden; the connection stays.
// Connection, as the notices report it: disconnected → connected to the master → in the mode's
// lobby → in a room, which moves the player on: city and King rooms load their scene at once, a
// duel room waits in "Main" until its master holds two players and loads "DuelMode" for both.
// Quick duel: idle → (start) searching: connect, go to "DUEL", join or create the tier's shard;
// a full or closed shard retries the next one a second later; joined rooms keep the search on
// until the scene changes. Cancel, a refusal of another kind, a request that cannot go out or a
// lost connection end the search.
class MPWindowLobby : public services::RoomCallbacks {
 public:
  static constexpr const char* CITY_LOBBY = "CITY";
  static constexpr const char* DUEL_LOBBY = "DUEL";
  static constexpr const char* KING_LOBBY = "KING";
  static constexpr double kWindowFadeSeconds = 0.5;
  static constexpr double kPopupFadeSeconds = 0.2;
  static constexpr double kPopupShownRealSeconds = 3.0;
  static constexpr double kRefreshSeconds = 10.0;
  static constexpr double kShardRetryRealSeconds = 1.0;

  // Raised with the scene the room will lead to, just before joining a listed room.
  static inline const engine::StaticEvent<const std::string&> OnStartJoinRoom;

  // ---- Set with the scene -------------------------------------------------------------------------
  std::string _duelDefaultTrack = "Track_01";
  engine::Ref<engine::ui::PanelGroup> _canvasGroup;
  engine::Ref<engine::ui::Button> _createRoomButton;
  engine::Ref<engine::ui::Button> _exitButton;
  engine::Ref<engine::ui::InputField> roomNameInputField;
  engine::Ref<engine::Object> listContent;
  // Builds one list entry: an object carrying a RoomObjectInfo.
  engine::Resources::Template roomTemplate;
  engine::Ref<engine::Object> roomsHavent;
  engine::Ref<engine::Object> _waitConnectionWarning;
  engine::Ref<engine::ui::PanelGroup> _errorNotification;
  engine::Ref<engine::ui::TextLabel> _errorHeader;
  engine::Ref<engine::ui::TextLabel> _errorDesc;
  // Shown while a quick-duel search runs.
  engine::Ref<engine::Object> _searchPanel;
  double _updateCooldown = 1.0;

  bool _enableQuickDuel = true;
  // Empty: no region lock.
  std::string _duelRegion;
  int _qmShardCount = 4;

  // ---- State --------------------------------------------------------------------------------------
  // The list entries shown, in list order.
  std::vector<engine::Ref<RoomObjectInfo>> allRooms;

  // Clamped to 0..2; rebuilds the list from the cache in the cache's own order.
  void SetLobbyMode(int mode);
  // A named room from the input text, in the current mode's lobby.
  void CreateRoom();
  void TryJoinRoom(const std::string& name);
  void OnCreateRoomButtonClick();
  void OnExitButtonClick();

  void StartQuickDuelSearch(int carTier, const std::string& carId);
  void CancelQuickDuelSearch();
  // "duel_bucket_{tier}_{shard}".
  [[nodiscard]] std::string GetDuelBucketName(int tier) const;

  [[nodiscard]] const RoomListCache& RoomCache() const { return _roomCache; }
  [[nodiscard]] bool IsSearching() const { return _qmSearching; }
  [[nodiscard]] int ShardIndex() const { return _qmShardIndex; }

 protected:
  void OnConnectedToMaster() override;
  void OnDisconnected(services::DisconnectCause cause) override;
  void OnJoinedLobby() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override;
  void OnRoomListUpdate(const std::vector<services::RoomInfo>& rooms) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] services::RoomClient& Client() const;
  [[nodiscard]] static const char* LobbyOf(LobbyMode mode);

  // The main menu's modes.
  void OpenCityLobby();
  void OpenDuelLobby();
  void OpenKingLobby();
  void OpenLobby(LobbyMode mode);
  // Into the current mode's lobby, from wherever a lobby can be joined.
  void JoinModeLobby();
  void ShowWindow();

  // The list, from the cache through the mode filter.
  void RebuildList(bool sortByName);
  void DestroyListEntries();
  engine::Routine ConnectionWatcher();
  engine::Routine PeriodicRefresh();

  void ShowWaitConnection();
  void ShowError(const std::string& headerKey, const std::string& descriptionKey);
  void ShowErrorText(const std::string& header, const std::string& description);
  void ShowConnectionError();

  // A duel room's master with two players closes it and loads the duel for both.
  void TrySealAndStartIfReady();

  // ---- Quick duel ----
  engine::Routine QM_SearchLoop();
  engine::Routine QM_RetryNextShard(int code);
  // Polls every frame and ends once `done` holds or the search is over.
  engine::WaitAwaiter UntilSearchEndsOr(std::function<bool()> done);
  // False when the request could not go out.
  bool JoinDuelLobbyForSearch();
  [[nodiscard]] bool RegionMatchesLock() const;
  bool JoinOrCreateBucket();
  void FailQuickDuelSearch(const std::string& why);
  void StopQuickDuelRoutines();

  RoomListCache _roomCache;
  LobbyMode _lobbyMode = LobbyMode::City;
  bool _hasJoinedToLobbyOrConnectedToServer = false;
  engine::RoutineHandle _watcher;
  engine::RoutineHandle _refresher;

  int _qmShardIndex = 0;
  bool _qmSearching = false;
  int _qmCarTier = 0;
  std::string _qmCarId;
  engine::RoutineHandle _qmRoutine;
  engine::RoutineHandle _qmRetry;
};

}  // namespace game
