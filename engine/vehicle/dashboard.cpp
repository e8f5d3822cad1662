/*
 * Answers each reading by resolving the car anew through Vehicle() and asking it directly. Nothing
 * is cached, so a change of the active player vehicle shows at the next read.
 */
#include "engine/vehicle/dashboard.h"

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"

namespace engine::vehicle {

CarController* Dashboard::Vehicle() const {
  // The dashboard's own vehicle wins even with auto assign on; the active one is only the
  // substitute.
  if (CarController* own = vehicle.Get()) return own;
  return autoAssignVehicle ? VehicleManager::ActivePlayerVehicle() : nullptr;
}

float Dashboard::RPM() const {
  const CarController* car = Vehicle();
  return car != nullptr ? car->EngineRPM() : 0.f;
}
float Dashboard::MaxRPM() const {
  const CarController* car = Vehicle();
  return car != nullptr ? car->MaxEngineRPM() : 0.f;
}
float Dashboard::KMH() const {
  const CarController* car = Vehicle();
  return car != nullptr ? car->Speed() : 0.f;
}
// 0 is also first gear, so this value alone does not tell a missing car from one in first.
int Dashboard::Gear() const {
  const CarController* car = Vehicle();
  return car != nullptr ? car->CurrentGear() : 0;
}
// Without a car this reads 1, the same as driving forward.
int Dashboard::Direction() const {
  const CarController* car = Vehicle();
  return car != nullptr ? car->Direction() : 1;
}
bool Dashboard::NGear() const {
  const CarController* car = Vehicle();
  return car != nullptr && car->IsNeutral();
}
bool Dashboard::ChangingGear() const {
  const CarController* car = Vehicle();
  return car != nullptr && car->IsChangingGear();
}

}  // namespace engine::vehicle
