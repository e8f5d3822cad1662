#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "services/realtime/room_types.h"

namespace services {

// Base of a component that hears the room client's notices. Only enabled instances on active
// objects hear them, on their world's main thread, in its service-notice phase.
class RoomCallbacks : public engine::Component {
 public:
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
  virtual void OnPlayerLeftRoom(const RoomPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
  virtual void OnRoomPropertiesUpdate(const RoomTable& /*changed*/, int /*writer*/) {}
  virtual void OnPlayerPropertiesUpdate(const RoomPlayer& /*target*/, const RoomTable& /*changed*/, int /*writer*/) {}
  virtual void OnEvent(int /*code*/, const RoomValue& /*content*/, int /*sender*/) {}
};

}  // namespace services
