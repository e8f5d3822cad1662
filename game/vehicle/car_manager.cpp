/*
 * Keeps one car's look, physics values and room role in step with the saved tuning, its tech
 * record and the room. OnCreate sets the physics from the bought levels; OnStart fills the
 * identity from preferences for an own car and starts a routine that waits for an active player
 * vehicle, then applies the look and, for an own car in a room, sends it. OnUpdate drives lights,
 * the name label and remote wheel poses. Many steps branch on IsOwnCar, which counts a car without
 * a registered room view as the player's own.
 */
#include "game/vehicle/car_manager.h"

#include <algorithm>

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/core/save_system.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/localization.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/net/room_mode.h"
#include "game/online/net/room_text.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"
#include "game/vehicle/car_control_buttons.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_tech_so.h"
#include "game/vehicle/number_settings_manager.h"
#include "game/vehicle/vehicle_customization.h"

namespace game {

namespace {

using engine::vehicle::CarController;
using engine::vehicle::VehicleManager;

// Minimap colours a remote car may draw at creation.
constexpr engine::Color kMapColors[] = {
    {1, 0.92156863F, 0.015686275F, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1},
};

// Levels outside the tables are pulled to the nearest end: -2 reads as 0, and anything above
// MaxTechLevel as MaxTechLevel.
int ClampLevel(int level) { return std::clamp(level, 0, CarTuningData::MaxTechLevel); }

// 1 for a table too short for the level, so a car never loses its base value.
float Coefficient(const TechUpgradeData& upgrade, int level) {
  const auto index = static_cast<std::size_t>(ClampLevel(level));
  return index < upgrade.Coefs.size() ? upgrade.Coefs[index] : 1.F;
}

float At(const std::vector<float>& values, int level, float fallback) {
  const auto index = static_cast<std::size_t>(ClampLevel(level));
  return index < values.size() ? values[index] : fallback;
}

}  // namespace

// ---- Identity and ownership ----------------------------------------------------------------------

std::string CarManager::CarId() const { return _carIdOverride.empty() ? CarData.name : _carIdOverride; }

// Gives a view only when the client is installed, a room is joined and the room knows this very
// view under its id. Null therefore covers offline play and garage cars as well as cars without a
// view, and callers treat them all alike.
services::NetworkView* CarManager::View() const {
  engine::World& world = GetWorld();
  if (!services::RoomClient::IsInstalled(world)) return nullptr;
  const services::RoomClient& client = services::RoomClient::Of(world);
  if (!client.InRoom()) return nullptr;
  // Asked many times a frame; the view never leaves the car it was made with.
  if (!_networkViewLookedUp) {
    _networkView = GetObject().GetComponent<services::NetworkView>();
    _networkViewLookedUp = true;
  }
  services::NetworkView* view = _networkView.Get();
  // A template's view that the room never numbered belongs to a garage or offline car.
  if (view == nullptr || view->ViewId() == 0 || client.FindView(view->ViewId()) != view) return nullptr;
  return view;
}

bool CarManager::InRoom() const { return View() != nullptr; }

// True offline and in the garage too. Code that means the player's car in a room has to test
// InRoom as well, as OnDisable does.
bool CarManager::IsOwnCar() const {
  const services::NetworkView* view = View();
  return view == nullptr || view->IsMine();
}

bool CarManager::IsDuelRoom() const { return InRoom() && game::IsDuelRoom(services::RoomClient::Of(GetWorld())); }

bool CarManager::IsActivePlayerVehicle() const {
  const CarController* active = VehicleManager::ActivePlayerVehicle();
  // Without the null test, a car with no controller would match when no vehicle is active.
  return active != nullptr && active == _controller.Get();
}

// The driven car comes first; if it isn't the player's own or none is active, the first own car
// found is taken. Among several own cars the search order decides.
CarManager* CarManager::GetLocalActiveCarManager() {
  if (CarController* active = VehicleManager::ActivePlayerVehicle()) {
    CarManager* car = active->GetObject().GetComponentInParent<CarManager>(true);
    if (car != nullptr && car->IsOwnCar()) return car;
  }
  for (CarManager* car : engine::World::Current().FindObjectsOfType<CarManager>(true)) {
    if (car->IsOwnCar()) return car;
  }
  return nullptr;
}

bool CarManager::TryGetLocalTierAndId(int& tier, std::string& carId) {
  tier = 0;
  carId.clear();
  const CarManager* car = GetLocalActiveCarManager();
  if (car == nullptr) return false;
  tier = std::max(car->_tier, 0);
  const std::string& current = VehicleCustomization::CurrentCarName.Get();
  // The customization's current name wins over this car's id, which serves only when that name is
  // empty.
  carId = !current.empty() ? current : car->CarId();
  return true;
}

// Looks up by CarData.name, not CarId, so an id override doesn't change the upgrades. The pointer
// refers into the save's container and is fetched anew for each use; null means no saved levels.
const CarTuningData* CarManager::TuningEntry() const {
  const SaveSystem* save = SaveSystem::Instance();
  if (save == nullptr) return nullptr;
  const auto& cars = save->TuningData.CarsTuningData;
  const auto found = cars.find(CarData.name);
  return found != cars.end() ? &found->second : nullptr;
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void CarManager::OnCreate() {
  SetTechSettings();
  _randomColorNumber = GetWorld().GetRandom().Range(0, 5);
}

void CarManager::OnEnable() {
  CarControlButtons::OnChangeFlashlightStatus.Add(this, &CarManager::PressChangeFlashlightStatus);
  CarControlButtons::OnChangeLightStatus.Add(this, &CarManager::PressChangeLightStatus);
  CarControlButtons::OnChangeTowLiftStatus.Add(this, &CarManager::PressChangeTowLiftStatus);
  NumberSettingsManager::OnUpdateCarNumber.Add(this, &CarManager::UpdateNumber);
}

void CarManager::OnDisable() {
  CarControlButtons::OnChangeFlashlightStatus.Remove(this, &CarManager::PressChangeFlashlightStatus);
  CarControlButtons::OnChangeLightStatus.Remove(this, &CarManager::PressChangeLightStatus);
  CarControlButtons::OnChangeTowLiftStatus.Remove(this, &CarManager::PressChangeTowLiftStatus);
  NumberSettingsManager::OnUpdateCarNumber.Remove(this, &CarManager::UpdateNumber);
  // The same condition guards the sending of snapshots in LoadStatsRoutine, so a remote copy
  // leaves its owner's alone.
  if (IsOwnCar() && InRoom()) RemoveCachedSnapshots();
  if (_nosFx) _nosFx->SetActive(false);
  _nosFxState = false;
  // The finish stop ends with the car's routines; the drag it raised must not outlive it.
  RestoreStopDrag();
}

void CarManager::OnStart() {
  // Another player's car shows what its owner sends, never what this phone saved.
  const bool own = IsOwnCar();
  if (own) ReadLookPreferences();
  LoadStats(true);

  if (own) {
    const services::Preferences& prefs = services::Storage::Current().Prefs();
    localNumber = prefs.GetString(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarNumber), "");
    localRegion = prefs.GetString(GlobalGameConstants::CarKey(CarData.name, GlobalGameConstants::CarRegion), "");
    localCountry = prefs.GetString("country", "US");
    nickname = prefs.GetString("username", "");
  }
  // The record takes the form a remote copy would receive.
  ParseString(GetStingToSend());

  if (!_isGalleryMode) {
    if (auto* camera = engine::render::Camera::Main()) _cameraTransform = &camera->GetObject();
  }
  if (_nosFx) _nosFx->SetActive(false);
  _nosFxState = false;
  SetTowLiftPoseAtOnce();
  if (_controller) _prevNos = _controller->NosAmount();
  RebuildSlotMap();
  if (InRoom()) {
    services::RoomClient::Of(GetWorld()).SetLocalPlayerProperties({{"v", NetVersion_Stance}});
  }
}

void CarManager::OnUpdate() {
  if (_controller) {
    // A light touch below 0.1 keeps the brake lights dark: 0.05 is off, 0.1 is on.
    UpdateBrakeLightStatus(_controller->EffectiveInputs().brake >= 0.1F);
    UpdateReverseLightStatus(_controller->Direction() == -1);
  }
  if (InRoom() && _nickname && _cameraTransform) {
    engine::Transform& label = _nickname->GetTransform();
    const glm::vec3 toCamera = _cameraTransform->GetTransform().Position() - label.Position();
    // The length is squared, so 1e-6 means a distance of 0.001. Nearer than that the direction
    // can't be normalized reliably, and the label keeps its last rotation.
    if (glm::dot(toCamera, toCamera) > 1e-6F) {
      label.SetRotation(glm::quatLookAt(glm::normalize(toCamera), glm::vec3(0, 1, 0)));
      glm::vec3 euler = label.EulerAngles();
      // quatLookAt lines the label's z axis up with the camera; half a turn of yaw then brings its
      // other face round, 30 degrees becoming 210.
      euler.y += 180.F;
      label.SetEulerAngles(euler);
    }
  }
  UpdateNosFx();
  // The stance event's pose; the controller poses the wheels again after it from the stream's
  // steering and spin, so a copy's wheels turn and roll instead of freezing at the spawn pose.
  if (_hasNetPose && InRoom() && !IsOwnCar()) ApplyNetWheelPose();
}

void CarManager::OnLateUpdate() {
  if (!IsDuelRoom() || !IsOwnCar()) return;
  engine::Transform& transform = GetTransform();
  glm::vec3 euler = transform.EulerAngles();
  // Holds the own duel car's yaw at 0 and keeps its pitch and roll. It runs in the late update so
  // that it has the last word over a heading set in OnUpdate.
  euler.y = 0;
  transform.SetEulerAngles(euler);
}

// ---- Look routine --------------------------------------------------------------------------------

void CarManager::LoadStats(bool isChange) { StartRoutine(LoadStatsRoutine(isChange)); }

// With isChange false, only the customization load and the name label follow the wait; true also
// applies the whole look and the upgrade values.
engine::Routine CarManager::LoadStatsRoutine(bool isChange) {
  co_await engine::WaitUntil([] { return VehicleManager::ActivePlayerVehicle() != nullptr; });
  // Takes the active player vehicle, which need not be this car: a remote copy runs this routine
  // too.
  VehicleCustomization::LoadStats(VehicleManager::ActivePlayerVehicle());
  if (isChange) {
    CarData.smoothness = std::min(CarData.smoothness, 1.F);
    CarData.windowSmoothness = std::min(CarData.windowSmoothness, 1.F);
    UpdateNumber();
    // The paint gets 0.1 less than the stored smoothness: a stored 1.4 is cut to 1 and painted at
    // 0.9, the default 0.7 at 0.6. The subtraction isn't written back to CarData, so repeated runs
    // don't dull the car.
    UpdateColor(CarData.color, CarData.smoothness - 0.1F, CarData.metallic);
    UpdateWindowColor(CarData.windowColor, CarData.windowSmoothness - 0.1F, CarData.windowMetallic);
    UpdateWheels();
    UpdateAntennas();
    UpdateSpoiler();
    UpdateSticker();
    if (IsOwnCar() && InRoom()) {
      SendAppearanceSnapshot();
      SendStanceSnapshot();
    }
    UpdateFlashlight();
    // Only the driven car reports this, or another car could change the tow lift's availability
    // for the player.
    if (IsActivePlayerVehicle()) OnTowLiftAvailable.Raise(IsSprinterTowCar());
    if (_honk) _honk->SetHonk(CarData.HonkIndex);
    if (!(IsOwnCar() && InRoom())) UpdateLightStatus();
    UpdateFlashLightStatus();
    UpdateHonkStatus();
    UpdateCarSteering();
    ApplyMaxSpeedAfterLoadStats();
  }
  if (InRoom() && _nickname) _nickname->SetText(RoomTextForLabel(nickname));
}


void CarManager::UpdateMapPoint() {
  if (!InRoom() || !CarData.mapPoint) return;
  engine::render::SpriteRenderer& marker = *CarData.mapPoint;
  const bool own = IsOwnCar();
  marker.SetColor(own ? engine::Color{1, 0, 0, 1} : kMapColors[std::clamp(_randomColorNumber, 0, 4)]);
  marker.GetTransform().SetLocalScale(glm::vec3(own ? 10.F : 7.F));
}

// ---- Physics values from the upgrade levels ------------------------------------------------------

void CarManager::SetTechSettings() {
  if (!IsOwnCar() || !_controller) return;
  CarController& controller = *_controller;
  const CarTuningData* entry = TuningEntry();
  // Without a tech record the controller keeps its own engine, steering and gears, and still gets
  // the general settings below.
  if (_techConfig != nullptr) {
    const CarTechSO& tech = *_techConfig;
    ApplyUpgradesAfterLoadStats();  // speed, engine and down force by the bought levels
    controller.SetDriveType(static_cast<engine::vehicle::DriveType>(tech.WheelType));
    controller.SetSteerAngle(tech.SteerAngle);
    controller.SetHighSpeedSteerAngle(tech.HighspeedSteerAngle);
    controller.SetEngineInertia(tech.EngineInertia);
    std::vector<engine::vehicle::Gear> gears;
    gears.reserve(tech.Gears.size());
    for (const CarGear& gear : tech.Gears) gears.push_back({gear.Ratio, gear.MaxSpeed, gear.TargetSpeedForNextGear});
    controller.SetGears(std::move(gears));
  }
  // Duels are driven with manual gears, through ShiftUp and ShiftDown.
  controller.SetAutomaticGear(!IsDuelRoom());
  controller.SetAutomaticClutch(true);
  controller.SetNosEnabled(entry != nullptr && entry->NosLevel > 0);
  controller.SetTurboEnabled(true);
  // UpdateCarSteering rewrites this same preset; the two indices must stay equal, or the bought
  // control level would go into a preset not in use.
  controller.SelectHandlingPreset(1);
}

// Overwrites the preset in place with the values for the control level: level 2 takes entry 2 of
// each of the eight tables. Without a saved entry level 0 applies, and a table too short for the
// level leaves the preset's own value.
void CarManager::UpdateCarSteering() {
  if (!IsOwnCar() || !_controller || _techConfig == nullptr) return;
  engine::vehicle::FrictionPreset* preset = _controller->HandlingPreset(1);
  if (preset == nullptr) return;
  const CarTuningData* entry = TuningEntry();
  const int level = entry != nullptr ? entry->ControlLevel : 0;
  const ControlUpgradeData& control = _techConfig->Control;
  preset->forwardExtremumSlip = At(control.forwardExtremumSlip, level, preset->forwardExtremumSlip);
  preset->forwardExtremumValue = At(control.forwardExtremumValue, level, preset->forwardExtremumValue);
  preset->forwardAsymptoteSlip = At(control.forwardAsymptoteSlip, level, preset->forwardAsymptoteSlip);
  preset->forwardAsymptoteValue = At(control.forwardAsymptoteValue, level, preset->forwardAsymptoteValue);
  preset->sidewaysExtremumSlip = At(control.sidewaysExtremumSlip, level, preset->sidewaysExtremumSlip);
  preset->sidewaysExtremumValue = At(control.sidewaysExtremumValue, level, preset->sidewaysExtremumValue);
  preset->sidewaysAsymptoteSlip = At(control.sidewaysAsymptoteSlip, level, preset->sidewaysAsymptoteSlip);
  preset->sidewaysAsymptoteValue = At(control.sidewaysAsymptoteValue, level, preset->sidewaysAsymptoteValue);
}

void CarManager::ApplyMaxSpeedAfterLoadStats() {
  if (!IsOwnCar() || !_controller || _techConfig == nullptr) return;
  const CarTuningData* entry = TuningEntry();
  _controller->SetTopSpeed(_techConfig->MaxSpeed * Coefficient(_techConfig->Speed, entry != nullptr ? entry->SpeedLevel : 0));
}

void CarManager::ApplyUpgradesAfterLoadStats() {
  if (!IsOwnCar() || !_controller || _techConfig == nullptr) return;
  const CarTechSO& tech = *_techConfig;
  const CarTuningData* entry = TuningEntry();
  const CarTuningData levels = entry != nullptr ? *entry : CarTuningData{};
  // One coefficient raises both engine speed and torque: at 1.1, 7000 rpm and a torque of 400
  // become 7700 and 440. The products start from the record, not from the controller's current
  // values, so calling this again doesn't add up.
  const float acceleration = Coefficient(tech.Acceleration, levels.AccelerationLevel);
  _controller->SetTopSpeed(tech.MaxSpeed * Coefficient(tech.Speed, levels.SpeedLevel));
  _controller->SetMaxEngineRPM(tech.MaxEngineRPM * acceleration);
  _controller->SetMaxEngineTorque(tech.MaxEngineTorque * acceleration);
  // The Break level acts through down force here; no brake value is set.
  _controller->SetDownForce(tech.DownForce * Coefficient(tech.Break, levels.BreakLevel));
}

void CarManager::ShiftUp() {
  if (IsOwnCar() && _controller) _controller->ShiftUp();
}

void CarManager::ShiftDown() {
  if (IsOwnCar() && _controller) _controller->ShiftDown();
}

}  // namespace game
