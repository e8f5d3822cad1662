/*
 * Ties the player's car and the heartbeat loops to the room's life. Being in a room, at start or
 * on joining, spawns a car if there is no active one and starts the loops; disabling,
 * disconnecting or leaving stops them. Joins, departures and master changes keep the heartbeat map
 * in step with the players. The flag _navigatedToMain lets the exit run only once.
 */
#include "game/online/world/owr_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/net/pause_canvas.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

constexpr engine::Color kPingRed{1, 0, 0, 1};
constexpr engine::Color kPingYellow{1, 0.92156863F, 0.015686275F, 1};
constexpr engine::Color kPingGreen{0, 1, 0, 1};

}  // namespace

services::RoomClient& OWRManager::Client() const { return services::RoomClient::Of(GetWorld()); }

// ---- Lifecycle -----------------------------------------------------------------------------------

void OWRManager::OnCreate() { Client().SetSerializationRate(SerializationRate); }

void OWRManager::OnEnable() {
  engine::LogInfo("OWRManager enabled");
  // These events belong to the class, not to one canvas, so OnDisable must remove the same pairs.
  PauseCanvas::OnGoToMainScene.Add(this, &OWRManager::OnGoToMainScene);
  PauseCanvas::OnRespawnButtonClicked.Add(this, &OWRManager::Respawn);
  // OnStart and OnJoinedRoom call StartLoops too, so it must bear repeated calls.
  if (Client().InRoom()) StartLoops();
}

void OWRManager::OnDisable() {
  StopLoops();
  PauseCanvas::OnGoToMainScene.Remove(this, &OWRManager::OnGoToMainScene);
  PauseCanvas::OnRespawnButtonClicked.Remove(this, &OWRManager::Respawn);
}

void OWRManager::OnStart() {
  const bool inRoom = Client().InRoom();
  engine::LogInfo(fmt::format("OWRManager started, in room: {}", inRoom));
  if (!inRoom) return;
  if (engine::vehicle::VehicleManager::ActivePlayerVehicle() == nullptr) {
    engine::LogInfo("No vehicle found. Spawning manually.");
    SpawnNewVehicle();
  } else {
    engine::LogInfo("Vehicle already exists. No need to spawn.");
  }
  StartLoops();
}

void OWRManager::OnUpdate() { UpdatePing(); }

void OWRManager::OnQuit() { Client().LeaveRoom(); }

// ---- Room notices --------------------------------------------------------------------------------

void OWRManager::OnJoinedRoom() {
  engine::LogInfo("OWRManager OnJoinedRoom: ensuring vehicle spawn");
  // OnStart may already have made the car; the check prevents a second one.
  if (engine::vehicle::VehicleManager::ActivePlayerVehicle() == nullptr) {
    SpawnNewVehicle();
  } else {
    engine::LogInfo("Vehicle already present on join.");
  }
  StartLoops();
}

void OWRManager::OnDisconnected(services::DisconnectCause /*cause*/) { LeaveForGood(); }

void OWRManager::OnLeftRoom() { LeaveForGood(); }

// The player stays in this scene, without heartbeat, until the pause menu's exit.
void OWRManager::LeaveForGood() {
  StopLoops();
  // With the flag set, OnGoToMainScene returns at its guard, so this path does not reach the
  // Disconnect there.
  _navigatedToMain = true;
  Client().LeaveRoom();
  OnGoToMainScene("Main");
}

void OWRManager::OnPlayerEnteredRoom(const services::RoomPlayer& player) {
  // Entry counts as the first beat, so a newcomer's silence is measured from now.
  _lastBeat[player.actorNumber] = Client().ServerTimestamp();
}

void OWRManager::OnPlayerLeftRoom(const services::RoomPlayer& player) {
  // Frees the slot this player held, so that another can claim it.
  ReleaseSpawnReservationForActor(player.actorNumber);
  _lastBeat.erase(player.actorNumber);
}

void OWRManager::OnMasterClientSwitched(const services::RoomPlayer& /*newMaster*/) {
  if (Client().IsMasterClient()) {
    // Seeding comes before the watchdog, or old or absent times could be held against players who
    // are still present.
    SeedHeartbeatMap();
    RestartWatchdog();
  } else {
    StopWatchdog();
  }
}

// ---- Exit, lights and ping -----------------------------------------------------------------------

void OWRManager::OnGoToMainScene(const std::string& /*sceneName*/) {
  if (_navigatedToMain) return;
  // Set before leaving, so an exit call raised meanwhile stops at the guard above.
  _navigatedToMain = true;
  services::RoomClient& client = Client();
  client.LeaveRoom();
  if (client.IsConnected()) client.Disconnect();
}

void OWRManager::CarLightSwitcher(bool status) {
  if (auto* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle()) vehicle->SetLowBeam(status);
}

void OWRManager::UpdatePing() {
  if (!_pingText) return;
  const int ping = Client().Ping();
  _pingText->SetText(std::to_string(ping));
  // Exactly 80 keeps whichever colour it had.
  if (ping > 120) {
    _pingText->SetColor(kPingRed);
  } else if (ping > 80) {
    // Covers 81 to 120; 121 is the first red value and 79 the first green one going down.
    _pingText->SetColor(kPingYellow);
  } else if (ping < 80) {
    _pingText->SetColor(kPingGreen);
  }
}

}  // namespace game
