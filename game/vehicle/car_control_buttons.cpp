/*
 * Connects the driving screen's buttons to the local car, the handling presets and the camera.
 * While enabled it listens to its buttons and to two CarManager events. Light, flashlight and
 * drift clicks flip a status stored here, whereas the tow button asks the car for its present
 * state. Enabling also applies the saved control scheme and, in a room, chooses between the gear
 * controls and the left and right ones. Widgets are optional, and a missing one is skipped.
 */
#include "game/vehicle/car_control_buttons.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/handling_settings.h"
#include "engine/vehicle/touch_input.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/player_prefs_manager.h"
#include "game/vehicle/car_manager.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

constexpr float kPunchScale = 1.05f;
constexpr double kPunchSeconds = 0.2;
// These numbers go to HandlingSettings::SelectPreset as they stand, so they must agree with the
// presets defined there.
constexpr int kTouchPreset = 0;
constexpr int kStandardPreset = 1;
constexpr int kDriftPreset = 2;
constexpr int kWheelPreset = 3;

void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void Tint(const engine::Ref<engine::ui::Image>& image, const glm::vec4& color) {
  if (image) image->SetColor(color);
}

}  // namespace

void CarControlButtons::LoadControls() {
  // With nothing saved, the default 1 gives touch buttons, and 2 gives the steering wheel. Another
  // value, such as 0, matches neither branch and leaves input mode and preset as they were.
  const int controls = PlayerPrefsManager::GetInt(ControlsKey, 1);
  if (controls == 2) {
    engine::vehicle::TouchInput::SetInputMode(engine::vehicle::MobileInputMode::SteeringWheel);
    engine::vehicle::HandlingSettings::SelectPreset(kWheelPreset);
  } else if (controls == 1) {
    engine::vehicle::TouchInput::SetInputMode(engine::vehicle::MobileInputMode::TouchButtons);
    engine::vehicle::HandlingSettings::SelectPreset(kTouchPreset);
  }
}

void CarControlButtons::OnEnable() {
  LoadControls();
  if (_lightButton) _lightButton->onClick.AddListener(this, &CarControlButtons::OnLightButtonClick);
  if (_flashLightButton) _flashLightButton->onClick.AddListener(this, &CarControlButtons::OnFlashlightButtonClick);
  if (_driftButton) _driftButton->onClick.AddListener(this, &CarControlButtons::OnDriftButtonClick);
  if (_cameraButton) _cameraButton->onClick.AddListener(this, &CarControlButtons::OnCameraButtonClick);
  if (_towButton) _towButton->onClick.AddListener(this, &CarControlButtons::OnTowButtonClick);
  CarManager::OnEmptyFlashlight.Add(this, &CarControlButtons::OnNoFlashlight);
  CarManager::OnTowLiftAvailable.Add(this, &CarControlButtons::OnTowLiftAvailable);
  // The lift event may have been raised before this component was listening, so the button's
  // visibility is also worked out from the car.
  if (_towButton) {
    const CarManager* car = CarManager::GetLocalActiveCarManager();
    const bool tow = car != nullptr && car->IsSprinterTowCar();
    _towButton->GetObject().SetActive(tow);
    if (tow) Tint(_towButtonImage, _offColor);
  }
  ApplyRoomLayout();
}

void CarControlButtons::ApplyRoomLayout() {
  engine::World& world = GetWorld();
  // Outside a room the controls keep whatever visibility they already have.
  if (!services::RoomClient::IsInstalled(world) || !services::RoomClient::Of(world).InRoom()) return;
  // Through the car's own test, so a car with the duel's manual gearbox always has gear buttons.
  const CarManager* car = CarManager::GetLocalActiveCarManager();
  const bool duel = car != nullptr ? car->IsDuelRoom() : [&] {
    // With no local car yet, the room's "gm" property decides; a missing or non-string value
    // counts as no duel.
    const auto& properties = services::RoomClient::Of(world).RoomProperties();
    const auto mode = properties.find("gm");
    return mode != properties.end() && mode->second.IsString() && mode->second.String() == "duel";
  }();
  // The two groups exclude each other: a duel shows gears and rpm and hides left and right, and
  // any other room does the reverse.
  Show(gearup, duel);
  Show(geardown, duel);
  Show(rpm, duel);
  Show(left, !duel);
  Show(right, !duel);
}

// Undoes the subscriptions of OnEnable one for one, so a listener added there needs its removal
// here. The CarManager events are static and could otherwise go on calling a component that is
// disabled.
void CarControlButtons::OnDisable() {
  if (_lightButton) _lightButton->onClick.RemoveListener(this, &CarControlButtons::OnLightButtonClick);
  if (_flashLightButton) _flashLightButton->onClick.RemoveListener(this, &CarControlButtons::OnFlashlightButtonClick);
  if (_driftButton) _driftButton->onClick.RemoveListener(this, &CarControlButtons::OnDriftButtonClick);
  if (_cameraButton) _cameraButton->onClick.RemoveListener(this, &CarControlButtons::OnCameraButtonClick);
  if (_towButton) _towButton->onClick.RemoveListener(this, &CarControlButtons::OnTowButtonClick);
  CarManager::OnEmptyFlashlight.Remove(this, &CarControlButtons::OnNoFlashlight);
  CarManager::OnTowLiftAvailable.Remove(this, &CarControlButtons::OnTowLiftAvailable);
}

// Grows the button to 1.05 in 0.2 s and shrinks it back to 1 in another 0.2 s, 0.4 s in all.
void CarControlButtons::Punch(engine::Object& button) {
  engine::Transform& transform = button.GetTransform();
  // A quick second press would otherwise leave two tweens pulling at the same scale.
  engine::tween::Tweens::Current().Kill(transform);
  // Completion comes later, when the button may be gone, so the callback captures a reference it
  // can test and not a raw pointer.
  engine::tween::ScaleTo(transform, kPunchScale, kPunchSeconds).OnComplete([held = engine::Ref<engine::Object>(button)] {
    if (held) engine::tween::ScaleTo(held->GetTransform(), 1.f, kPunchSeconds);
  });
}

void CarControlButtons::OnLightButtonClick() {
  _lightStatus = !_lightStatus;
  Tint(_lightButtonImage, _lightStatus ? _onColor : _offColor);
  if (_lightButton) Punch(_lightButton->GetObject());
  // Raised after the flip, so listeners receive the new state.
  OnChangeLightStatus.Raise(_lightStatus);
}

void CarControlButtons::OnFlashlightButtonClick() {
  _flashlightStatus = !_flashlightStatus;
  Tint(_flashLightButtonImage, _flashlightStatus ? _onColor : _offColor);
  if (_flashLightButton) Punch(_flashLightButton->GetObject());
  OnChangeFlashlightStatus.Raise(_flashlightStatus);
}

void CarControlButtons::OnDriftButtonClick() {
  _driftStatus = !_driftStatus;
  Tint(_driftButtonImage, _driftStatus ? _onColor : _offColor);
  // Switching drift off selects preset 1, which is neither of the two that LoadControls picks, 0
  // and 3.
  engine::vehicle::HandlingSettings::SelectPreset(_driftStatus ? kDriftPreset : kStandardPreset);
}

void CarControlButtons::OnCameraButtonClick() {
  if (auto* camera = engine::vehicle::VehicleManager::ActivePlayerCamera()) camera->ChangeCamera();
}

// Tinted on press and restored on release, so no status is stored for this button.
void CarControlButtons::OnSoundButtonPressed() {
  Tint(_honkButtonImage, _onColor);
  OnPressSoundButton.Raise();
}

void CarControlButtons::OnSoundButtonUnpressed() {
  Tint(_honkButtonImage, _offColor);
  OnUnPressSoundButton.Raise();
}

void CarControlButtons::OnTowButtonClick() {
  CarManager* car = CarManager::GetLocalActiveCarManager();
  // Leaves before tint and punch, so a click without a lift changes nothing on screen.
  if (car == nullptr || !car->HasTowLift()) return;
  const bool raised = car->IsTowLiftRaised();
  // On-coloured means lowered: a raised lift is about to come down.
  Tint(_towButtonImage, raised ? _onColor : _offColor);
  if (_towButton) Punch(_towButton->GetObject());
  // One flag, read before the change, serves both steps. With the lift up, raised is true: the
  // button takes the on colour and the lift is told to lower. With it down, raised is false and
  // both go the other way.
  car->SetTowLiftLowered(raised);
}

void CarControlButtons::OnTowLiftAvailable(bool available) {
  if (!_towButton) return;
  _towButton->GetObject().SetActive(available);
  if (!available) return;
  const CarManager* car = CarManager::GetLocalActiveCarManager();
  // The colour comes from the lift itself, on when lowered, which agrees with the click handler;
  // having no car counts as raised.
  Tint(_towButtonImage, car == nullptr || car->IsTowLiftRaised() ? _offColor : _onColor);
}

void CarControlButtons::OnNoFlashlight() {
  // Nothing else in this class shows the button again, not even OnEnable.
  if (_flashLightButton) _flashLightButton->GetObject().SetActive(false);
}

void CarControlButtons::ShiftGearUp() {
  // Acts on the vehicle manager's active player vehicle; with none, the press is ignored.
  if (auto* car = engine::vehicle::VehicleManager::ActivePlayerVehicle()) car->ShiftUp();
}

void CarControlButtons::ShiftGearDown() {
  if (auto* car = engine::vehicle::VehicleManager::ActivePlayerVehicle()) car->ShiftDown();
}

}  // namespace game
