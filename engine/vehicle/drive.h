#pragma once

namespace engine::vehicle {

class CarController;

// Drives the car for `seconds` of game time: throttle 0..1 is gas, -1..0 is brake (and reverse
// once the automatic gearbox has stopped the car), steer -1..1. Then the car goes back to its own
// inputs. Refused (false, logged) for values out of range or a time that is not positive.
bool Drive(CarController& car, float throttle, float steer, double seconds);

}  // namespace engine::vehicle
