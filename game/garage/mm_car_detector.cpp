/*
 * Remembers the name of the car that last entered the trigger; colliders under no CarManager
 * change nothing.
 */
#include "game/garage/mm_car_detector.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/vehicle/car_manager.h"

namespace game {

void MMCarDetector::OnTriggerEnter(engine::Collider& other) {
  if (const auto* car = other.GetObject().GetComponentInParent<CarManager>()) carName = car->CarData.name;
}

}  // namespace game
