/*
 * Turns one signed throttle into separate gas and brake inputs and has the car hold them for a
 * time.
 */
#include "engine/vehicle/drive.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/vehicle/car_controller.h"

namespace engine::vehicle {

bool Drive(CarController& car, float throttle, float steer, double seconds) {
  // NaN compares false with both limits, so it needs the finite check to be refused.
  if (!std::isfinite(throttle) || throttle < -1 || throttle > 1 || !std::isfinite(steer) || steer < -1 || steer > 1) {
    LogError(fmt::format("Drive on '{}' refused: throttle and steer go from -1 to 1, not {} and {}", car.GetObject().Path(),
                         throttle, steer));
    return false;
  }
  // Starting from the car's present inputs keeps its clutch and fuel; handbrake and boost are
  // released. A throttle of -0.4 becomes brake 0.4 with no gas.
  CarInputs inputs = car.Inputs();
  inputs.throttle = throttle > 0 ? throttle : 0.f;
  inputs.brake = throttle < 0 ? -throttle : 0.f;
  inputs.steer = steer;
  inputs.handbrake = 0;
  inputs.boost = 0;
  return car.HoldInputs(inputs, seconds);
}

}  // namespace engine::vehicle
