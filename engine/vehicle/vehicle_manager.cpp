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

// One on its way out is already gone for whoever asks, as for GetComponent: a car destroyed this
// frame has lost its other components to the same mark.
template <class T>
T* Staying(const Ref<T>& held) {
  T* target = held.Get();
  return target != nullptr && !target->IsDestroying() ? target : nullptr;
}

}  // namespace

CarController* VehicleManager::ActivePlayerVehicle() { return Staying(kActive->vehicle); }
CarController* VehicleManager::ActivePlayerVehicle(World& world) { return Staying(kActive.Get(world).vehicle); }

// Passing null also clears the active camera's target.
void VehicleManager::SetActivePlayerVehicle(CarController* vehicle) {
  Active& active = *kActive;
  active.vehicle = vehicle;
  if (ChaseCamera* camera = active.camera.Get()) camera->SetTarget(vehicle);
}

ChaseCamera* VehicleManager::ActivePlayerCamera() { return Staying(kActive->camera); }
ChaseCamera* VehicleManager::ActivePlayerCamera(World& world) { return Staying(kActive.Get(world).camera); }

void VehicleManager::SetActivePlayerCamera(ChaseCamera* camera) {
  Active& active = *kActive;
  active.camera = camera;
  if (CarController* vehicle = Staying(active.vehicle); camera != nullptr && vehicle != nullptr) camera->SetTarget(vehicle);
}

}  // namespace engine::vehicle
