#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
}
namespace engine::ui {
class TextLabel;
}
namespace services {
class RoomClient;
}

namespace game {

// The in-room manager of every online scene. Once the client is in a room and the scene is up it
// makes the player's car through the room, at a spawn point chosen by the room's mode (King rooms
// claim a slot in the room properties first); it remakes the car on respawn, shows the ping, and
// leaves the room on exit or quit. It also runs the heartbeat: every client beats to the master
// once a second, and the master closes the connection of a player silent for too long.
// States: waiting (not in a room) → in room (car, heartbeat, and on the master the watchdog) →
// left (exit, lost connection or left room: loops stopped, `_navigatedToMain` set, never again
// in room; the scene itself is changed by the loading curtain).
class OWRManager : public services::RoomCallbacks {
 public:
  static constexpr const char* SP_KEY_PREFIX = "sp_";
  static constexpr std::uint8_t EVT_HEARTBEAT = 7;
  static constexpr int SerializationRate = 15;
  // The free test's box, turned like the point and centred one unit above it.
  static constexpr glm::vec3 SpawnBoxHalfExtents{2.5F, 2.F, 5.F};

  // Set with the scene.
  engine::Ref<engine::ui::TextLabel> _pingText;
  // The slot index is the position in this array; a destroyed point reads as missing.
  std::vector<engine::Ref<engine::Object>> _spawnPoints;

  float _hbInterval = 1.F;
  int _kickAfterMs = 15000;
  // By actor number: the last server timestamp heard from or assumed for that player.
  std::map<int, std::int32_t> _lastBeat;

  // "sp_" followed by the slot index.
  [[nodiscard]] static std::string SpawnKey(int index);

  void SpawnNewVehicle();
  void Respawn();
  // Leaves the room; the curtain changes the scene.
  void OnGoToMainScene(const std::string& sceneName);
  void CarLightSwitcher(bool status);

  [[nodiscard]] int GetReservedIndexForActor(int actorNumber) const;
  // The claimed slot, or -1. A slot counts as claimed once its request went out.
  int TryReserveSpawnIndexKing(int desiredStart);
  void ReleaseSpawnReservationForActor(int actorNumber);

  [[nodiscard]] bool IsDuelRoom() const;
  [[nodiscard]] bool IsKingRoom() const;
  [[nodiscard]] int GetDuelSpawnIndex() const;
  [[nodiscard]] int GetKingSpawnIndex() const;
  [[nodiscard]] std::string ResolveCarTemplateName() const;
  [[nodiscard]] engine::Object* FindNextFreeSpawnPointSequential(int startIndex) const;
  [[nodiscard]] glm::vec3 GetSafeSpawnPosition(const glm::vec3& around) const;
  [[nodiscard]] bool IsSpawnPointFree(const engine::Object* point) const;
  [[nodiscard]] bool IsSpawnPositionSafe(const glm::vec3& position) const;

  // Every player of the room counts as heard now.
  void SeedHeartbeatMap();
  // One pass of the master's watchdog.
  void CheckHeartbeats();
  [[nodiscard]] bool IsHeartbeatRunning() const { return _hbLoop.IsRunning(); }
  [[nodiscard]] bool IsWatchdogRunning() const { return _watchdogLoop.IsRunning(); }
  [[nodiscard]] bool NavigatedToMain() const { return _navigatedToMain; }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnQuit() override;

  void OnDisconnected(services::DisconnectCause cause) override;
  void OnJoinedRoom() override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override;
  void OnPlayerLeftRoom(const services::RoomPlayer& player) override;
  void OnMasterClientSwitched(const services::RoomPlayer& newMaster) override;
  void OnEvent(int code, const services::RoomValue& content, int sender) override;

 private:
  [[nodiscard]] services::RoomClient& Client() const;
  [[nodiscard]] engine::Object* SpawnPointAt(int index) const;
  [[nodiscard]] int SpawnPointCount() const { return static_cast<int>(_spawnPoints.size()); }
  // The local player's position in the room's player list; 0 when not found.
  [[nodiscard]] int LocalListPosition() const;
  // Makes the car through the room; none (and the error) when it could not be made.
  engine::Object* InstantiateCar(const std::string& path, const glm::vec3& position, const glm::quat& rotation);
  void RetrySpawnLater(const std::string& path);
  engine::Routine RetrySpawnRoutine();
  // The scene's player vehicle and camera take the car, with control and both beams off.
  void TakeCar(engine::Object& car) const;
  void UpdatePing();

  void StartLoops();
  void RestartHeartbeat();
  void RestartWatchdog();
  void StopWatchdog();
  void StopLoops();
  void LeaveForGood();
  engine::Routine SendHeartbeatLoop();
  engine::Routine WatchdogLoop();

  engine::RoutineHandle _hbLoop;
  engine::RoutineHandle _watchdogLoop;
  engine::RoutineHandle _spawnRetry;
  bool _navigatedToMain = false;
};

}  // namespace game
