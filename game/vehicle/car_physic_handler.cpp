/*
 * Collects a soft-currency pickup when the own car's trigger touches it; other objects, and
 * touches by any other car, are ignored.
 */
#include "game/vehicle/car_physic_handler.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/online/world/own_car.h"
#include "game/online/world/soft_currency_collectable.h"

namespace game {

void CarPhysicHandler::OnTriggerEnter(engine::Collider& other) {
  auto* pickup = other.GetObject().GetComponent<SoftCurrencyCollectable>();
  if (pickup == nullptr || !IsOwnCar(GetObject())) return;
  pickup->Collect();
}

}  // namespace game
