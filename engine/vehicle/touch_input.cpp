/*
 * Turns the on-screen controls into the active player vehicle's inputs. Each update first shows or
 * hides the controls for the input mode, then reads them and merges the result into what the car
 * already has. The mode and the two rates live in one settings record per world, shared by the
 * touch layers of that world.
 */
#include "engine/vehicle/touch_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world_local.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/touch_control.h"
#include "engine/vehicle/vehicle_manager.h"

namespace engine::vehicle {

namespace {

struct TouchSettings {
  MobileInputMode mode = MobileInputMode::TouchButtons;
  float sensitivity = 3.f;
  float gravity = 5.f;
};

const WorldLocal<TouchSettings> kSettings;

// An inactive parent also silences a control, since the whole hierarchy must be active. A value
// that is not finite counts as released, which keeps NaN out of the clamps that follow.
float Read(const Ref<TouchControl>& control) {
  const TouchControl* live = control.Get();
  if (live == nullptr || !live->GetObject().ActiveInHierarchy()) return 0.f;
  return std::isfinite(live->input) ? live->input : 0.f;
}

// Compares the object's own flag, not the hierarchy's, and calls SetActive only on a change,
// because this runs every frame.
void Show(const Ref<TouchControl>& control, bool shown) {
  if (TouchControl* live = control.Get(); live != nullptr && live->GetObject().ActiveSelf() != shown) {
    live->GetObject().SetActive(shown);
  }
}

}  // namespace

MobileInputMode TouchInput::InputMode() { return kSettings->mode; }
void TouchInput::SetInputMode(MobileInputMode mode) { kSettings->mode = mode; }
float TouchInput::Sensitivity() { return kSettings->sensitivity; }
// A negative or non-finite rate leaves the present one in place; zero is accepted.
void TouchInput::SetSensitivity(float perSecond) {
  if (std::isfinite(perSecond) && perSecond >= 0) kSettings->sensitivity = perSecond;
}
float TouchInput::Gravity() { return kSettings->gravity; }
void TouchInput::SetGravity(float perSecond) {
  if (std::isfinite(perSecond) && perSecond >= 0) kSettings->gravity = perSecond;
}

CarInputs TouchInput::ReadInputs() const {
  CarInputs inputs;
  inputs.throttle = std::clamp(Read(gas), 0.f, 1.f);
  inputs.brake = std::clamp(Read(brake), 0.f, 1.f);
  inputs.handbrake = std::clamp(Read(handbrake), 0.f, 1.f);
  // The stronger button counts, not the sum: 0.4 and 0.7 give 0.7.
  inputs.boost = std::clamp(std::max(Read(nos), Read(steeringWheelNos)), 0.f, 1.f);
  // Opposite buttons cancel out: right 1 with left 0.25 steers 0.75, and both fully pressed steer
  // 0.
  const float buttons = std::clamp(Read(right), 0.f, 1.f) - std::clamp(Read(left), 0.f, 1.f);
  inputs.steer = InputMode() == MobileInputMode::SteeringWheel ? std::clamp(Read(steeringWheel), -1.f, 1.f) : buttons;
  return inputs;
}

// The ordinary boost button is switched only when a wheel-layout one is assigned; otherwise it
// stays as it is in both modes. Hiding the steering controls leaves the boost buttons alone.
void TouchInput::ShowControls() {
  // Calling an empty std::function throws, so it is tested first.
  const bool hidden = hideSteeringControls && hideSteeringControls();
  const bool wheel = InputMode() == MobileInputMode::SteeringWheel;
  Show(left, !hidden && !wheel);
  Show(right, !hidden && !wheel);
  Show(steeringWheel, !hidden && wheel);
  // Each layout has its own boost button.
  if (steeringWheelNos) Show(nos, !wheel);
  Show(steeringWheelNos, wheel);
}

void TouchInput::OnEnable() { ShowControls(); }

void TouchInput::OnUpdate() {
  // Comes before the reading so that a control hidden in this frame already reads 0, and before
  // the early return so that the layout follows the mode without a car too.
  ShowControls();
  CarController* car = VehicleManager::ActivePlayerVehicle();
  if (car == nullptr || !car->TakesPlayerInput()) return;
  // Only what the layer drives: the clutch and the fuel feed stay as the car has them.
  const CarInputs read = ReadInputs();
  CarInputs inputs = car->Inputs();
  inputs.throttle = read.throttle;
  inputs.brake = read.brake;
  inputs.steer = read.steer;
  inputs.handbrake = read.handbrake;
  inputs.boost = read.boost;
  car->SetInputs(inputs);
}

}  // namespace engine::vehicle
