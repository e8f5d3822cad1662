// The own car: spawn points by mode, King slots, the free and safe tests, respawn.
#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/net/room_mode.h"
#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "game/online/world/owr_manager.h"
#include "game/online/world/spawn_car_name.h"
#include "game/vehicle/car_data_records.h"
#include "game/vehicle/car_templates.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

using engine::physics::PhysicsWorld;
using engine::physics::QueryTriggers;
using engine::vehicle::CarController;
using engine::vehicle::VehicleManager;

// An object with this tag within one unit of the wanted place makes GetSafeSpawnPosition skip its
// random search.
constexpr const char* kArenaTag = "Arena";
constexpr glm::vec3 kUp{0, 1, 0};
// Limits of the random search: ten tries, each up to 7 units away along X and along Z, and 4 units
// up.
constexpr int kSafeTries = 10;
constexpr float kSafeSpread = 7.F;
constexpr float kSafeLift = 4.F;
constexpr float kArenaLift = 3.F;
// Distance between the two cars of a duel when they have to share the only spawn point.
constexpr float kLoneDuelShift = 2.5F;
constexpr double kRetrySeconds = 1.0;

// Needs a count of at least 1, because std::clamp is undefined when its upper bound is below the
// lower; callers leave on an empty list first. With count 4, index 9 becomes 3 and -2 becomes 0.
int Clamp(int index, int count) { return std::clamp(index, 0, count - 1); }

}  // namespace

// Room property that holds one King slot: the actor number of its owner, or null or no entry while
// nobody has it.
std::string OWRManager::SpawnKey(int index) { return SP_KEY_PREFIX + std::to_string(index); }

// Null stands both for an index out of range and for a point whose object is gone, so callers test
// the result and not the index.
engine::Object* OWRManager::SpawnPointAt(int index) const {
  if (index < 0 || index >= SpawnPointCount()) return nullptr;
  return _spawnPoints[static_cast<std::size_t>(index)].Get();
}

// ---- Room tests ----------------------------------------------------------------------------------

bool OWRManager::IsDuelRoom() const { return game::IsDuelRoom(Client()); }

// The mode is compared exactly, in lower case.
bool OWRManager::IsKingRoom() const { return RoomGameMode(Client()) == "king"; }

// Place of this client in the player list, from 0: with actors 3, 5 and 9 in the list, actor 5
// gets 1. Clients get different starting points only as far as they see the list in the same
// order.
int OWRManager::LocalListPosition() const {
  const services::RoomClient& client = Client();
  const auto players = client.PlayerList();
  const int local = client.LocalActorNumber();
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (players[i]->actorNumber == local) return static_cast<int>(i);
  }
  // Not being in the list reads the same as being first, so the result is never negative.
  return 0;
}

int OWRManager::GetDuelSpawnIndex() const { return LocalListPosition(); }
int OWRManager::GetKingSpawnIndex() const { return LocalListPosition(); }

// ---- Car name ------------------------------------------------------------------------------------

std::string OWRManager::ResolveCarTemplateName() const { return game::ResolveCarTemplateName("OWRManager:"); }

// ---- Free and safe tests -------------------------------------------------------------------------

bool OWRManager::IsSpawnPointFree(const engine::Object* point) const {
  // A missing point counts as taken, so the result of SpawnPointAt can be passed in untested.
  if (point == nullptr) return false;
  // The box is centred one unit above the point and turned with it. Solid colliders on all layers
  // block the point; trigger volumes do not.
  const engine::Transform& transform = point->GetTransform();
  return PhysicsWorld::Of(GetWorld())
      .OverlapBox(transform.Position() + kUp, SpawnBoxHalfExtents, transform.Rotation(), engine::physics::kAllLayers,
                  QueryTriggers::Ignore)
      .empty();
}

// The same test as IsSpawnPointFree for a bare position, which has no rotation, so the box stays
// aligned with the world axes.
bool OWRManager::IsSpawnPositionSafe(const glm::vec3& position) const {
  return PhysicsWorld::Of(GetWorld())
      .OverlapBox(position + kUp, SpawnBoxHalfExtents, glm::quat(1, 0, 0, 0), engine::physics::kAllLayers,
                  QueryTriggers::Ignore)
      .empty();
}

glm::vec3 OWRManager::GetSafeSpawnPosition(const glm::vec3& around) const {
  engine::World& world = GetWorld();
  // Near the arena no random place is tried: the car goes straight up by 3 units, which keeps it
  // from being moved sideways. This place is not tested for other colliders.
  for (const engine::Collider* collider :
       PhysicsWorld::Of(world).OverlapSphere(around, 1.F, engine::physics::kAllLayers, QueryTriggers::Ignore)) {
    if (collider->GetObject().CompareTag(kArenaTag)) return around + kUp * kArenaLift;
  }
  for (int attempt = 0; attempt < kSafeTries; ++attempt) {
    // Only X and Z are random, the height is fixed: around (10, 0, 10), offsets of -3 and 5 give
    // (7, 4, 15).
    const float x = world.GetRandom().Range(-kSafeSpread, kSafeSpread);
    const float z = world.GetRandom().Range(-kSafeSpread, kSafeSpread);
    const glm::vec3 candidate = around + glm::vec3(x, kSafeLift, z);
    if (IsSpawnPositionSafe(candidate)) return candidate;
  }
  // After ten blocked tries the place directly above is returned without a test, so the caller
  // gets a position in every case.
  return around + kUp * kSafeLift;
}

// Walks all points once from startIndex and wraps at the end: with 4 points and start 2 the order
// is 2, 3, 0, 1. It looks only at what physically stands there, not at the King reservations.
engine::Object* OWRManager::FindNextFreeSpawnPointSequential(int startIndex) const {
  const int count = SpawnPointCount();
  if (count == 0) return nullptr;
  const int start = Clamp(startIndex, count);
  for (int step = 0; step < count; ++step) {
    const int index = (start + step) % count;
    engine::Object* point = SpawnPointAt(index);
    if (point != nullptr && IsSpawnPointFree(point)) {
      engine::LogInfo(fmt::format("[KING] Free spawn point found at index {0} (start {1}).", index, start));
      return point;
    }
  }
  engine::LogWarning("[KING] No free spawn points found. Will use safe-position fallback.");
  return nullptr;
}

// ---- King slots ----------------------------------------------------------------------------------

int OWRManager::GetReservedIndexForActor(int actorNumber) const {
  // Finds the lowest slot that carries the actor's number; -1 means no slot, or no room to look
  // in.
  const services::RoomClient& client = Client();
  if (!client.InRoom()) return -1;
  const services::RoomTable& properties = client.RoomProperties();
  for (int index = 0; index < SpawnPointCount(); ++index) {
    const auto slot = properties.find(SpawnKey(index));
    // The type is tested before the value is read, since a released slot stays in the table as
    // null.
    if (slot != properties.end() && slot->second.IsInt() && slot->second.Int() == actorNumber) return index;
  }
  return -1;
}

// Claims a King slot for this client, beginning at the desired index and wrapping round. It does
// not notice a slot the client already owns, so SpawnNewVehicle asks GetReservedIndexForActor
// first.
int OWRManager::TryReserveSpawnIndexKing(int desiredStart) {
  services::RoomClient& client = Client();
  const int count = SpawnPointCount();
  if (!client.InRoom() || count == 0) return -1;
  const int actor = client.LocalActorNumber();
  const int start = Clamp(desiredStart, count);
  for (int step = 0; step < count; ++step) {
    const int index = (start + step) % count;
    const std::string key = SpawnKey(index);
    const services::RoomTable& properties = client.RoomProperties();
    const auto slot = properties.find(key);
    // Anything but null counts as taken, this client's own number included.
    if (slot != properties.end() && !slot->second.IsNull()) continue;
    // The second table holds the value the slot is expected to have still: null. Two clients after
    // the same slot are thus told apart by who writes first. A false result moves the search to
    // the next slot.
    if (client.SetRoomProperties({{key, actor}}, services::RoomTable{{key, nullptr}})) {
      engine::LogInfo(fmt::format("[KING] Reserved spawn {0} for actor {1}", index, actor));
      return index;
    }
  }
  engine::LogWarning("[KING] Could not reserve any spawn index.");
  return -1;
}

// Clears all slots that carry the actor's number and does not stop at the first. Each write
// expects that number to be there still, so a slot that has since gone to someone else is not
// wiped.
void OWRManager::ReleaseSpawnReservationForActor(int actorNumber) {
  services::RoomClient& client = Client();
  if (!client.InRoom()) return;
  for (int index = 0; index < SpawnPointCount(); ++index) {
    const std::string key = SpawnKey(index);
    const services::RoomTable& properties = client.RoomProperties();
    const auto slot = properties.find(key);
    if (slot == properties.end() || !slot->second.IsInt() || slot->second.Int() != actorNumber) continue;
    // Every client sends it; the service applies the first and refuses the others.
    client.SetRoomProperties({{key, nullptr}}, services::RoomTable{{key, actorNumber}});
    engine::LogInfo(fmt::format("[KING] Released spawn {0} for actor {1}", index, actorNumber));
  }
}

// ---- Spawn ---------------------------------------------------------------------------------------

void OWRManager::SpawnNewVehicle() {
  // Works in stages: pick an index by mode, leave a point that is occupied, settle the final
  // position, make the car, then hand it to the player. Each stage relies on the one before, and a
  // car that could not be made ends in a timed retry.
  if (!Client().InRoom()) return;
  const int count = SpawnPointCount();
  if (count == 0) {
    engine::LogError("No spawn points assigned to OWRManager._spawnPoints");
    return;
  }
  const std::string carName = ResolveCarTemplateName();
  const bool duel = IsDuelRoom();
  const bool king = IsKingRoom();
  engine::LogInfo(fmt::format("OWRManager spawning: duel={} car='{}' spawn points={}", duel, carName, count));

  int index = 0;
  engine::Object* point = nullptr;
  const int listPosition = LocalListPosition();
  if (duel) {
    // Both players get the only point here; the shift along X further down keeps their cars apart.
    if (listPosition == 1 && count == 1) {
      engine::LogWarning("Duel mode requires at least 2 spawn points. Falling back to index 0 for second player.");
      index = 0;
    } else {
      // A duel uses just the first two points: list position 0 gives 0, position 1 gives 1, and
      // position 2 with 4 points also gives 1.
      index = listPosition < 0 ? 0 : std::min(listPosition, std::min(count - 1, 1));
    }
  } else if (king) {
    // A slot held from an earlier spawn or a failed try is used again, so one player does not
    // collect several reservations.
    int slot = GetReservedIndexForActor(Client().LocalActorNumber());
    if (slot < 0) slot = TryReserveSpawnIndexKing(GetKingSpawnIndex());
    if (slot >= 0) {
      index = slot;
      point = SpawnPointAt(slot);
    } else {
      // Without a reservation the first physically free point serves. The index stays at the start
      // of that search and matters only if no point was found.
      index = Clamp(GetKingSpawnIndex(), count);
      point = FindNextFreeSpawnPointSequential(index);
    }
  } else {
    index = GetWorld().GetRandom().Range(0, count);
  }
  // Whichever branch chose it, the index is brought within the list before it is looked up.
  index = Clamp(index, count);
  // A point already found by the King branch is kept.
  if (point == nullptr) point = SpawnPointAt(index);

  // A car already standing there moves this one elsewhere, outside the city.
  if (duel && count >= 2) {
    if (!IsSpawnPointFree(point)) {
      // The only alternative in a duel is the other one of the first two points. If that is taken
      // too, the point stays and the position is moved further down.
      engine::Object* other = SpawnPointAt(index == 0 ? 1 : 0);
      if (IsSpawnPointFree(other)) point = other;
    }
  } else if (king && !IsSpawnPointFree(point)) {
    // Takes the first free point from index 0 on. Only the place of the car changes; the
    // reservation stays with its slot.
    for (int each = 0; each < count; ++each) {
      if (engine::Object* candidate = SpawnPointAt(each); IsSpawnPointFree(candidate)) {
        point = candidate;
        break;
      }
    }
  }

  // A point missing from the scene stands in at the manager, and is never free.
  const engine::Transform& at = point != nullptr ? point->GetTransform() : GetTransform();
  glm::vec3 position = at.Position();
  const glm::quat rotation = point != nullptr ? at.Rotation() : glm::quat(1, 0, 0, 0);
  // In the other modes an occupied point is used as it is. A missing point goes through the search
  // in any mode, around the manager's own position.
  if ((duel || king || point == nullptr) && !IsSpawnPointFree(point)) position = GetSafeSpawnPosition(position);
  // Added last, so it also applies to a position that the safe search has already moved.
  if (duel && count <= 1 && listPosition == 1) position.x += kLoneDuelShift;

  const std::string path = CarTemplatePath(carName);
  engine::Object* car = InstantiateCar(path, position, rotation);
  if (car == nullptr) {
    engine::LogError(fmt::format("Vehicle instantiate returned null. Retrying in 1s (resourcePath='{}').", path));
    // The retry runs this whole method again, so mode, slot and point are chosen afresh; the path
    // serves the log only.
    RetrySpawnLater(path);
    return;
  }
  // A car made now ends a retry still waiting: it would make a second one.
  if (_spawnRetry.IsRunning()) {
    StopRoutine(_spawnRetry);
    _spawnRetry = {};
  }
  if (car->GetComponent<CarController>() == nullptr) {
    // Nobody could drive it, and everyone in the room would see it stand there.
    engine::LogError(fmt::format("OWRManager: the car '{}' has no vehicle controller", path));
    Client().Destroy(*car);
    return;
  }
  if (duel) {
    if (auto* body = car->GetComponent<engine::physics::Rigidbody>()) {
      // It faces world forward and physics cannot turn it about the vertical.
      glm::vec3 euler = car->GetTransform().EulerAngles();
      euler.y = 0;
      car->GetTransform().SetEulerAngles(euler);
      body->SetRotation(car->GetTransform().Rotation());
      // Added to the constraints the body already has, which stay in force.
      body->SetConstraints(body->Constraints() | engine::physics::RigidbodyConstraints::FreezeRotationY);
    }
  }
  TakeCar(*car);
}

engine::Object* OWRManager::InstantiateCar(const std::string& path, const glm::vec3& position,
                                           const glm::quat& rotation) {
  // Turns an exception into null, so callers have one kind of failure to handle.
  try {
    return Client().Instantiate(path, position, rotation, 0);
  } catch (const std::exception& error) {
    engine::LogError(fmt::format("Instantiate failed for '{}': {}", path, error.what()));
    return nullptr;
  }
}

// One retry waits at a time, however many spawns failed meanwhile.
void OWRManager::RetrySpawnLater(const std::string& path) {
  if (_spawnRetry.IsRunning()) {
    engine::LogInfo(fmt::format("OWRManager: a spawn retry is already pending (resourcePath='{}')", path));
    return;
  }
  _spawnRetry = StartRoutine(RetrySpawnRoutine());
}

engine::Routine OWRManager::RetrySpawnRoutine() {
  // The wait comes first, so a spawn that keeps failing is tried about once a second and not in a
  // tight loop.
  co_await engine::WaitRealSeconds(kRetrySeconds);
  // Cleared before the new attempt. Otherwise the handle would still count as running: a second
  // failure could not book another retry, and a success would stop the very routine it is running
  // in.
  _spawnRetry = {};
  if (Client().InRoom()) SpawnNewVehicle();
}

// Makes this the car the player drives: active, under control, followed by the camera if there is
// one, and with its lights off. SpawnNewVehicle and Respawn both refuse a car without a controller
// before they get here.
void OWRManager::TakeCar(engine::Object& car) const {
  auto* controller = car.GetComponent<CarController>();
  if (controller == nullptr) {
    engine::LogError(fmt::format("OWRManager: the car '{}' has no vehicle controller", car.Name()));
    return;
  }
  VehicleManager::SetActivePlayerVehicle(controller);
  controller->SetCanControl(true);
  if (auto* camera = VehicleManager::ActivePlayerCamera()) camera->SetTarget(controller);
  controller->SetLowBeam(false);
  controller->SetHighBeam(false);
}

// ---- Respawn -------------------------------------------------------------------------------------

void OWRManager::Respawn() {
  // With no active car this is a full spawn by the rules of the mode. Otherwise the new car
  // appears near the old one, and spawn points and King slots play no part.
  CarController* active = VehicleManager::ActivePlayerVehicle();
  if (active == nullptr) {
    engine::LogWarning("No active vehicle found. Spawning a new one...");
    SpawnNewVehicle();
    return;
  }
  engine::Object& old = active->GetObject();
  services::RoomClient& client = Client();
  // Searched while the old car is still there, so its colliders can rule out places too close to
  // it.
  const glm::vec3 position = GetSafeSpawnPosition(old.GetTransform().Position());
  const std::string path = CarTemplatePath(ResolveCarTemplateName());
  // The new car starts unrotated; the heading of the old one is not kept.
  const glm::quat rotation(1, 0, 0, 0);

  // The new car first: a car that cannot be made leaves the player the old one.
  engine::Object* car = client.InRoom() ? InstantiateCar(path, position, rotation)
                                        : GetWorld().GetResources().Instantiate(path, position, rotation);
  if (car == nullptr) {
    engine::LogError("Failed to spawn the car!");
    return;
  }
  // The unusable new car is removed the way it was made, through the room or locally. The old car
  // has not been touched yet, so the player goes on driving it.
  if (car->GetComponent<CarController>() == nullptr) {
    engine::LogError(fmt::format("OWRManager: the respawned car '{}' has no vehicle controller", path));
    if (client.InRoom()) {
      client.Destroy(*car);
    } else {
      GetWorld().Destroy(*car);
    }
    return;
  }
  const services::NetworkView* view = old.GetComponent<services::NetworkView>();
  // A car the room client still knows by its view is removed through the room, and only by its
  // owner. A car without a view, with an unknown one, or outside a room is destroyed locally.
  if (client.InRoom() && view != nullptr && client.FindView(view->ViewId()) == view) {
    if (view->IsMine()) client.Destroy(old);
  } else {
    GetWorld().Destroy(old);
  }
  TakeCar(*car);
}

}  // namespace game
