// The car's effects: headlight, extra lights, horn, NOS flame, tow lift and the finish stop.
#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/touch_control.h"
#include "engine/vehicle/touch_input.h"
#include "game/vehicle/car_flashlight.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_manager.h"

namespace game {

namespace {

// Switches a car's lights, horn, NOS flame and tow lift, and brakes the car to a halt after a
// finish. Changes to the headlight and the extra light are written to CarData as well as to the
// scene, so the appearance string built from CarData carries what is shown. The Press methods act
// for the own car only. The flame is worked out from the controller on each call, against the
// amount seen the call before. The lift and the finish stop run over time, so each first clears
// what an earlier run left behind: a live tween or a raised drag.
void SetActive(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

// The local player's NOS button; a missing one is not pressed.
bool NosButtonHeld() {
  const auto* touch = engine::World::Current().FindObjectOfType<engine::vehicle::TouchInput>();
  return touch != nullptr && touch->nos && touch->nos->GetObject().ActiveInHierarchy() && touch->nos->input > 0.F;
}

}  // namespace

// ---- Headlight -----------------------------------------------------------------------------------

void CarManager::UpdateLightStatus() {
  // In a room the controller's low beam decides for the own car, so the status is read back from
  // it, and falls to 0 without a controller. A remote copy shows the status its appearance string
  // brought.
  if (IsOwnCar() && InRoom()) CarData.LightStatus = _controller && _controller->LowBeam() ? 1 : 0;
  SetActive(_frontLight, CarData.LightStatus == 1);
}

void CarManager::ChangeLightStatus(bool status) {
  CarData.LightStatus = status ? 1 : 0;
  SetActive(_frontLight, status);
  // The controller must be told too, because UpdateLightStatus reads the own car's status back
  // from it in a room.
  if (IsOwnCar() && _controller) _controller->SetLowBeam(status);
}

void CarManager::PressChangeLightStatus(bool status) {
  if (IsOwnCar()) ChangeLightStatus(status);
}

void CarManager::UpdateBrakeLightStatus(bool status) { SetActive(_brakeLight, status); }

void CarManager::UpdateReverseLightStatus(bool status) { SetActive(_reverseLight, status); }

// ---- Extra lights --------------------------------------------------------------------------------

void CarManager::PreviewFlashlight(int index) {
  // Empty slots are skipped but still count, so index 2 stays the third entry. An index outside
  // the list matches nothing and hides every light.
  for (std::size_t i = 0; i < _flashlights.size(); ++i) {
    if (!_flashlights[i]) continue;
    if (static_cast<int>(i) == index) {
      _flashlights[i]->Show();
    } else {
      _flashlights[i]->Hide();
    }
  }
}

void CarManager::UpdateFlashlight() {
  PreviewFlashlight(CarData.FlashlightIndex);
  if (CarData.FlashlightIndex == 0 && IsOwnCar()) OnEmptyFlashlight.Raise();
}

void CarManager::ChangeFlashlightStatus(bool status) {
  // Stored before the index check, so the appearance string carries the status even when no light
  // object matches the index.
  CarData.FlashlightStatus = status ? 1 : 0;
  const int index = CarData.FlashlightIndex;
  if (index < 0 || index >= static_cast<int>(_flashlights.size())) return;
  if (const auto& flashlight = _flashlights[static_cast<std::size_t>(index)]) flashlight->ChangeStatus(status);
}

void CarManager::PressChangeFlashlightStatus(bool status) {
  if (IsOwnCar()) ChangeFlashlightStatus(status);
}

void CarManager::UpdateFlashLightStatus() { ChangeFlashlightStatus(CarData.FlashlightStatus == 1); }

// ---- Horn ----------------------------------------------------------------------------------------

void CarManager::UpdateHonkStatus() {
  if (_honk) _honk->UpdateHonkStatus(CarData.HonkStatus == 1);
}

void CarManager::UpdateHonk() { PreviewHonk(CarData.HonkIndex); }

void CarManager::PreviewHonk(int index) {
  if (_honk) _honk->PlayPreviewHonk(index);
}

// ---- NOS flame -----------------------------------------------------------------------------------

void CarManager::UpdateNosFx() {
  if (!_nosFx || !_controller) return;
  const float amount = _controller->NosAmount();
  // _prevNos starts at -1, so the first call never counts as a drop. After that the amount must
  // fall by more than 0.05 between two calls: 0.80 to 0.74 counts, 0.80 to 0.77 does not. On a
  // remote copy only such a drop can light the flame.
  const bool dropping = _prevNos >= 0 && amount < _prevNos - 0.05F;
  // The button is the local player's: it never lights another player's flame.
  const bool on = _controller->NosEnabled() && amount > 0.1F && (dropping || (IsOwnCar() && NosButtonHeld()));
  if (on != _nosFxState) {
    _nosFxState = on;
    _nosFx->SetActive(on);
  }
  // Replaced on every call that gets this far, so a slow drain is not added up over several calls.
  _prevNos = amount;
}

// ---- Tow lift ------------------------------------------------------------------------------------

void CarManager::SetTowLiftPoseAtOnce() {
  if (!_towLift) return;
  engine::Transform& lift = _towLift->GetTransform();
  // A tween still running would carry the lift away from the pose set below.
  engine::tween::Tweens::Current().Kill(lift);
  lift.SetLocalPosition(_towLiftRaisedPosition);
  lift.SetLocalEulerAngles(_towLiftRaisedRotation);
  _towLiftRaised = true;
  SetActive(_objectEnabledWhenLiftRaised, true);
}

void CarManager::SetTowLiftLowered(bool lowered) {
  // In a room a remote copy is turned away here; OnRealtimeEvent moves it by calling
  // ApplyTowLiftState directly.
  if (!_towLift || (InRoom() && !IsOwnCar())) return;
  ApplyTowLiftState(lowered);
}

void CarManager::ApplyTowLiftState(bool lowered) {
  if (!_towLift) return;
  engine::Transform& lift = _towLift->GetTransform();
  engine::tween::Tweens::Current().Kill(lift);
  // Changed as the motion starts, so IsTowLiftRaised tells where the lift is heading, not that it
  // has arrived.
  _towLiftRaised = !lowered;
  // When lowering, the companion object goes before the lift moves; when raising, it comes back
  // only once the move is complete.
  if (lowered) SetActive(_objectEnabledWhenLiftRaised, false);
  const double duration = _towLiftDuration;
  auto move = engine::tween::LocalMoveTo(lift, lowered ? _towLiftLoweredPosition : _towLiftRaisedPosition, duration)
                  .SetEase(engine::tween::Ease::InOutQuad);
  engine::tween::LocalRotateTo(lift, lowered ? _towLiftLoweredRotation : _towLiftRaisedRotation, duration)
      .SetEase(engine::tween::Ease::InOutQuad);
  if (!lowered) {
    move.OnComplete([companion = _objectEnabledWhenLiftRaised] { SetActive(companion, true); });
  }
}

void CarManager::PressChangeTowLiftStatus(bool lowered) {
  if (IsOwnCar() && HasTowLift() && IsActivePlayerVehicle()) SetTowLiftLowered(lowered);
}

// ---- Finish stop ---------------------------------------------------------------------------------

void CarManager::StopAfterFinish() {
  if (!IsOwnCar() || !_controller) return;
  if (_stopRoutine.IsRunning()) StopRoutine(_stopRoutine);
  // A stop cut short still holds the raised drag; the new one must start from the car's own.
  RestoreStopDrag();
  _stopRoutine = StartRoutine(StopAfterFinishRoutine());
}

// Ramps the brake up, then holds brake and handbrake fully on, and gives the drag back once the
// body is almost still. The references are checked again after each wait, since the car can
// disappear between frames.
engine::Routine CarManager::StopAfterFinishRoutine() {
  engine::vehicle::CarController* controller = _controller.Get();
  // The finish stop wins over any held drive.
  controller->ReleaseInputs();
  controller->SetCanControl(false);
  controller->SetThrottle(0);
  _stopBody = controller->GetObject().GetComponentInParent<engine::physics::Rigidbody>(true);
  _stopOriginalDrag = _stopBody ? _stopBody->Drag() : 0.F;
  if (_stopBody) {
    _stopBody->SetDrag(_stopOriginalDrag + _stopExtraDrag);
    _stopDragRaised = true;
  }
  // A zero or negative setting still gives a ramp of 0.05 seconds.
  const double duration = std::max(static_cast<double>(_stopBrakeTime), 0.05);
  for (double t = 0; t < duration; t += GetWorld().GetClock().DeltaTime()) {
    if (!_controller) co_return;
    _controller->SetHandbrake(0);
    // Starts at 0.3 and climbs towards 1: with the default 3 seconds, 1.5 seconds in gives 0.3 +
    // 0.7 * 0.5 = 0.65.
    _controller->SetBrake(static_cast<float>(0.3 + 0.7 * std::min(t / duration, 1.0)));
    _controller->SetThrottle(0);
    co_await engine::NextFrame();
  }
  if (!_controller) co_return;
  _controller->SetBrake(1);
  _controller->SetHandbrake(1);
  _controller->SetThrottle(0);
  if (!_stopBody) co_return;
  while (_stopBody) {
    const glm::vec3 velocity = _stopBody->Velocity();
    // Compares squares to spare a root: 0.04 is 0.2 squared, so the wait ends at a speed of 0.2 or
    // less.
    if (glm::dot(velocity, velocity) <= 0.04F) break;
    co_await engine::NextFrame();
  }
  RestoreStopDrag();
}

void CarManager::RestoreStopDrag() {
  if (_stopDragRaised && _stopBody) _stopBody->SetDrag(_stopOriginalDrag);
  // Cleared even when the body is gone, so a second call writes nothing and cannot overwrite a
  // drag set later.
  _stopDragRaised = false;
}

}  // namespace game
