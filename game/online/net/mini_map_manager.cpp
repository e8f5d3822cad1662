/*
 * Keeps a single minimap rig registered per world and moves it late in the frame to the active
 * player vehicle's x and z, leaving its own height alone.
 */
#include "game/online/net/mini_map_manager.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"

namespace game {

void MiniMapManager::OnCreate() {
  if (Instance() != nullptr && Instance() != this) {
    GetWorld().Destroy(GetObject());
    return;
  }
  *instance_ = this;
}

void MiniMapManager::OnDestroy() {
  // A rejected duplicate is destroyed too, and it must not clear the surviving rig's entry.
  if (Instance() == this) instance_->Reset();
}

void MiniMapManager::OnLateUpdate() {
  const auto* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle();
  if (vehicle == nullptr) return;
  const glm::vec3 car = vehicle->GetTransform().Position();
  GetTransform().SetPosition({car.x, GetTransform().Position().y, car.z});
}

}  // namespace game
