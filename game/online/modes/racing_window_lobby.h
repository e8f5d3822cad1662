#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "game/online/lobby/lobby_rooms.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
}
namespace engine::ui {
class InputField;
class NotificationPopup;
class TextLabel;
}  // namespace engine::ui

namespace game {

// The older racing lobby: connects by itself, lists the open two-player rooms of the default
// lobby, creates one by name and waits for the second player, then both go to "RacingMode".
// States: connecting → in the lobby (rooms listed) → in a room (waiting screen, the count read
// every 10 s) → "RacingMode" once two are in; cancel leaves the room. A lost connection is tried
// again after 1 s, then 2, 4... up to 30 s.
class RacingWindowLobby : public services::RoomCallbacks {
 public:
  static constexpr const char* RacingScene = "RacingMode";
  static constexpr int RoomSize = 2;
  static constexpr double CheckEvery = 10.0;
  static constexpr double FirstRetry = 1.0;
  static constexpr double LongestRetry = 30.0;

  engine::Ref<engine::ui::InputField> roomNameInputField;
  engine::Ref<engine::Object> listContent;
  std::string roomTemplate;
  engine::Ref<engine::Object> roomsHavent;
  engine::Ref<engine::ui::NotificationPopup> errorNotification;
  engine::Ref<engine::Object> loadingScreen;
  engine::Ref<engine::ui::TextLabel> playersJoined;
  std::vector<engine::Ref<engine::Object>> allRooms;

  void Connecting();
  void CreateRoom();
  void CancelRaceMode();
  void JoinedOtherRoom();

  void OnConnectedToMaster() override;
  void OnDisconnected(services::DisconnectCause cause) override;
  void OnRoomListUpdate(const std::vector<services::RoomInfo>& rooms) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine WaitingRoutine();
  void StartWaiting();
  void StopWaiting();
  void ShowRooms();
  void JoinListedRoom(const std::string& name);

  RoomListCache _rooms;
  engine::RoutineHandle _waiting;
  double _retryDelay = FirstRetry;
  bool _joiningListed = false;
  bool _leaving = false;
};

}  // namespace game
