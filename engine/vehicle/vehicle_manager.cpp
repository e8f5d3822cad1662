/*
 * Holds one vehicle and camera pair per world and links the two. Whichever is set first, the
 * camera ends up following the vehicle. The overloads without a world use the current one.
 */
#include "engine/vehicle/vehicle_manager.h"

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"

namespace engine::vehicle {

namespace {

struct Active {
  Ref<CarController> vehicle;
  Ref<ChaseCamera> camera;
};

const WorldLocal<Active> kActive;

}  // namespace

CarController* VehicleManager::ActivePlayerVehicle() { return kActive->vehicle.Get(); }
CarController* VehicleManager::ActivePlayerVehicle(World& world) { return kActive.Get(world).vehicle.Get(); }

// Passing null also clears the active camera's target.
void VehicleManager::SetActivePlayerVehicle(CarController* vehicle) {
  Active& active = *kActive;
  active.vehicle = vehicle;
  if (ChaseCamera* camera = active.camera.Get()) camera->SetTarget(vehicle);
}

ChaseCamera* VehicleManager::ActivePlayerCamera() { return kActive->camera.Get(); }
ChaseCamera* VehicleManager::ActivePlayerCamera(World& world) { return kActive.Get(world).camera.Get(); }

// With no active vehicle the new camera keeps the target it already had. The camera it replaces is
// not touched and goes on following its own target.
void VehicleManager::SetActivePlayerCamera(ChaseCamera* camera) {
  Active& active = *kActive;
  active.camera = camera;
  if (camera != nullptr && active.vehicle.Get() != nullptr) camera->SetTarget(active.vehicle.Get());
}

}  // namespace engine::vehicle
