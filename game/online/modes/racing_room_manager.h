#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
}

namespace game {

// "RacingMode": puts the player's car on the grid through the room, by actor order from the last
// point back, and goes back to "Main" when the room is left.
class RacingRoomManager : public services::RoomCallbacks {
 public:
  static constexpr int EV_LEAVE_ROOM = 1;
  static constexpr const char* VersusPrefix = "VERSUS_BETA_";

  std::vector<engine::Ref<engine::Object>> _spawnPoints;

  void LeaveRoom(int code);
  void RaiseLeaveRoomEvent();

  void OnDisconnected(services::DisconnectCause cause) override;
  void OnLeftRoom() override;
  void OnEvent(int code, const services::RoomValue& content, int sender) override;

 protected:
  void OnStart() override;

 private:
  [[nodiscard]] int GridIndex() const;
};

}  // namespace game
