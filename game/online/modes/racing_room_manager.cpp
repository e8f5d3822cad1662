/*
 * Places the local player's car on the grid at start and handles the way out of the race. Leaving
 * runs in steps: RaiseLeaveRoomEvent tells the room, OnEvent passes the code to LeaveRoom, and the
 * scene changes only when OnLeftRoom arrives. A lost connection goes straight to the same scene
 * without trying again.
 */
#include "game/online/modes/racing_room_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/world/spawn_car_name.h"
#include "game/vehicle/car_templates.h"
#include "services/realtime/room_client.h"

namespace game {

// Each client works out its own place without messages, which needs the player list to have the
// same order everywhere. With four points, the first player gets index 3, the second 2 and the
// fourth 0. A local actor not in the list counts as first.
int RacingRoomManager::GridIndex() const {
  const auto& client = services::RoomClient::Of(GetWorld());
  const auto players = client.PlayerList();
  int position = 0;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i]->actorNumber == client.LocalActorNumber()) position = static_cast<int>(i);
  }
  const int count = static_cast<int>(_spawnPoints.size());
  // Two cars on one point would push each other off the grid.
  const int index = count - 1 - position;
  // A fifth player on four points would give -1, so the result stops at 0. With no points, 0 is
  // not a valid index either, which is why OnStart checks for an empty list first.
  return index >= 0 ? index : 0;
}

void RacingRoomManager::OnStart() {
  auto& client = services::RoomClient::Of(GetWorld());
  if (!client.InRoom()) {
    engine::LogWarning("[Racing] Not in a room; no car");
    return;
  }
  engine::LogInfo("We are joined to room: " + client.RoomName());
  if (_spawnPoints.empty()) {
    engine::LogError("[Racing] No grid points; no car");
    return;
  }
  const engine::Object* point = _spawnPoints[static_cast<std::size_t>(GridIndex())].Get();
  const glm::vec3 at = point != nullptr ? point->GetTransform().Position() : GetTransform().Position();
  // Made through the room client rather than the local world, so the other players get the car
  // too.
  engine::Object* car = client.Instantiate(CarTemplatePath(ResolveCarTemplateName("[Racing]")), at, glm::quat(1, 0, 0, 0));
  auto* controller = car != nullptr ? car->GetComponent<engine::vehicle::CarController>() : nullptr;
  if (controller == nullptr) return;
  engine::vehicle::VehicleManager::SetActivePlayerVehicle(controller);
  controller->SetCanControl(true);
}

void RacingRoomManager::OnEvent(int code, const services::RoomValue& /*content*/, int /*sender*/) { LeaveRoom(code); }

void RacingRoomManager::LeaveRoom(int code) {
  if (code != EV_LEAVE_ROOM) return;
  auto& client = services::RoomClient::Of(GetWorld());
  // A repeated leave event does nothing once the room is left.
  if (client.InRoom()) client.LeaveRoom();
}

void RacingRoomManager::RaiseLeaveRoomEvent() {
  services::RaiseEventOptions options;
  // All includes the raiser, so this client leaves through OnEvent like the others and needs no
  // separate call.
  options.receivers = services::ReceiverGroup::All;
  services::RoomClient::Of(GetWorld()).RaiseEvent(EV_LEAVE_ROOM, services::RoomValue(), options);
}

void RacingRoomManager::OnDisconnected(services::DisconnectCause /*cause*/) {
  engine::LogInfo("Disconnected server");
  GetWorld().Scenes().LoadScene("Main");
}

void RacingRoomManager::OnLeftRoom() { GetWorld().Scenes().LoadScene("Main"); }

}  // namespace game
