/*
 * Groups wheel settings that are changed together into single calls.
 */
#include "engine/vehicle/wheel.h"

#include <algorithm>
#include <cmath>

namespace engine::vehicle {

void Wheel::ApplyAlignment(float camberDeg, float casterDeg, float toeDeg) {
  SetCamber(camberDeg);
  SetCaster(casterDeg);
  SetToe(toeDeg);
}

// Each value is judged on its own: a NaN distance keeps the old distance while a target of 1.4 is
// still applied as 1. The car is woken either way.
void Wheel::SetRideHeight(float suspensionDistance, float targetPosition) {
  if (std::isfinite(suspensionDistance)) SetSuspensionDistance(std::max(suspensionDistance, 0.f));
  if (std::isfinite(targetPosition)) springTargetPosition_ = std::clamp(targetPosition, 0.f, 1.f);
  WakeCar();
}

}  // namespace engine::vehicle
