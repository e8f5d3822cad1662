/*
 * Decides whether a car is the local player's, first by its network view and then by the active
 * player vehicle.
 */
#include "game/online/world/own_car.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "services/realtime/network_view.h"

namespace game {

bool IsOwnCar(const engine::Object& carRoot) {
  const auto* view = carRoot.GetComponent<services::NetworkView>();
  if (view != nullptr && view->IsMine()) return true;
  // A view with a nonzero id that is not ours settles it, even if that car is the active vehicle.
  if (view != nullptr && view->ViewId() != 0) return false;
  const auto* controller = carRoot.GetComponent<engine::vehicle::CarController>();
  // Without the null check, a car with no controller would match when there is no active vehicle.
  return controller != nullptr && controller == engine::vehicle::VehicleManager::ActivePlayerVehicle();
}

bool IsOwnCarCollider(const engine::Collider& collider) {
  const auto* body = collider.AttachedRigidbody();
  return body != nullptr && IsOwnCar(body->GetObject());
}

}  // namespace game
