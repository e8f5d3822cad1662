/*
 * Makes the offline player's car at start and replaces it when the pause menu asks for a respawn.
 * Both paths go through CreateCar, which also makes the new car the active, controllable vehicle.
 * Respawn reads the old car from VehicleManager, so it must take hold of that car before CreateCar
 * changes the active one.
 */
#include "game/online/modes/offline_mode_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/world/spawn_car_name.h"
#include "game/vehicle/car_templates.h"

namespace game {

namespace {
using engine::vehicle::CarController;
using engine::vehicle::VehicleManager;

constexpr int kSafeTries = 10;
constexpr float kSafeSpread = 7.F;
constexpr float kSafeLift = 4.F;
}  // namespace

// The event is static and can outlive this component, so OnDisable has to remove the same handler.
void OfflineModeManager::OnEnable() { PauseCanvas::OnRespawnButtonClicked.Add(this, &OfflineModeManager::Respawn); }

void OfflineModeManager::OnDisable() { PauseCanvas::OnRespawnButtonClicked.Remove(this, &OfflineModeManager::Respawn); }

void OfflineModeManager::OnStart() {
  if (_spawnPoints.empty()) {
    engine::LogError("[Offline] No spawn points; no car");
    return;
  }
  _spawnPointNumber = GetWorld().GetRandom().Range(0, static_cast<int>(_spawnPoints.size()));
  const engine::Object* point = _spawnPoints[static_cast<std::size_t>(_spawnPointNumber)].Get();
  // An empty slot in the list falls back to the manager's own position, so a car is still made.
  const glm::vec3 position = point != nullptr ? point->GetTransform().Position() : GetTransform().Position();
  if (engine::Object* car = CreateCar(position)) OnCreatePlayer.Raise(car->GetTransform());
}

engine::Object* OfflineModeManager::CreateCar(const glm::vec3& position) {
  const std::string name = ResolveCarTemplateName("[Offline]");
  engine::Object* car = GetWorld().GetResources().Instantiate(CarTemplatePath(name), position, glm::quat(1, 0, 0, 0));
  auto* controller = car != nullptr ? car->GetComponent<CarController>() : nullptr;
  if (controller == nullptr) {
    engine::LogError("[Offline] Could not make the car " + name);
    return nullptr;
  }
  VehicleManager::SetActivePlayerVehicle(controller);
  controller->SetCanControl(true);
  controller->SetLowBeam(false);
  controller->SetHighBeam(false);
  return car;
}

// Every layer counts but triggers do not, so zones without solid colliders do not block a spot.
bool OfflineModeManager::IsSpawnPositionSafe(const glm::vec3& position) const {
  return engine::physics::PhysicsWorld::Of(GetWorld())
      .OverlapBox(position, SafeBoxHalfExtents, glm::quat(1, 0, 0, 0), engine::physics::kAllLayers,
                  engine::physics::QueryTriggers::Ignore)
      .empty();
}

// Tries up to ten random spots within 7 units on x and z, lifted by 4. Around y = 0 the box is
// centred at y = 4 and reaches from 2 to 6, so flat ground below does not count as an obstacle.
glm::vec3 OfflineModeManager::GetSafeSpawnPosition(const glm::vec3& around) const {
  auto& random = GetWorld().GetRandom();
  for (int attempt = 0; attempt < kSafeTries; ++attempt) {
    const float dx = random.Range(-kSafeSpread, kSafeSpread);
    const float dz = random.Range(-kSafeSpread, kSafeSpread);
    const glm::vec3 candidate = around + glm::vec3(dx, kSafeLift, dz);
    if (IsSpawnPositionSafe(candidate)) return candidate;
  }
  // With no clear spot found, the place straight above is used unchecked, so the caller gets a
  // position in every case.
  return around + glm::vec3(0, kSafeLift, 0);
}

void OfflineModeManager::Respawn() {
  CarController* current = VehicleManager::ActivePlayerVehicle();
  if (current == nullptr) {
    engine::LogWarning("[Offline] No car to respawn");
    return;
  }
  // Held as a Ref because the old car is destroyed only after the new one exists, and is checked
  // again then. It still stands during the search, so its colliders can rule out a spot.
  const engine::Ref<engine::Object> old(current->GetObject());
  const glm::vec3 position = GetSafeSpawnPosition(current->GetTransform().Position());
  // The new car first: should it fail, the player keeps the old one.
  if (CreateCar(position) == nullptr) {
    VehicleManager::SetActivePlayerVehicle(current);
    return;
  }
  if (old) GetWorld().Destroy(*old);
}

void OfflineModeManager::DrawGizmos() {
  if (!_enableGizmosMode) return;
  for (std::size_t i = 0; i < _spawnPoints.size(); ++i) {
    // Numbers follow the slots, not the filled points: with slot 1 empty, slots 0 and 2 become 1
    // and 3.
    if (_spawnPoints[i]) _spawnPoints[i]->SetName(fmt::format("Car Spawn Point {0}", i + 1));
  }
}

}  // namespace game
