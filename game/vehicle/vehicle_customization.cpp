/*
 * Copies a car's tuning between the live CarController and the preferences, under keys built from
 * the car's name and a suffix per setting. Both directions first find the CarManager above the
 * vehicle, since it supplies that name, and stop with a logged error without one. Loading applies
 * axle values, then whole-car values, switches and colours, and lets the manager reapply upgrades
 * last. Saving reads the same live values back, taking the left wheel as the source for its axle.
 */
#include "game/vehicle/vehicle_customization.h"

#include "game/core/global_game_constants.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_customization_store.h"
#include "engine/vehicle/wheel.h"
#include "services/storage/storage.h"
#include "game/vehicle/car_manager.h"

namespace game {

namespace {

using engine::vehicle::CarController;
using engine::vehicle::VehicleCustomizationStore;
using engine::vehicle::Wheel;
using engine::vehicle::WheelPosition;

// The store's booleans and colours live in the same preferences as everything else.
class Preferences final : public engine::vehicle::PreferenceAccess {
 public:
  // Keeps only a reference, so the preferences must outlive the adapter. LoadStats and SaveStats
  // each build one on the stack for the length of the call.
  explicit Preferences(services::Preferences& prefs) : prefs_(prefs) {}
  [[nodiscard]] bool HasKey(const std::string& key) const override { return prefs_.HasKey(key); }
  [[nodiscard]] int GetInt(const std::string& key, int fallback) const override { return prefs_.GetInt(key, fallback); }
  void SetInt(const std::string& key, int value) override { prefs_.SetInt(key, value); }
  [[nodiscard]] std::string GetString(const std::string& key, const std::string& fallback) const override {
    return prefs_.GetString(key, fallback);
  }
  void SetString(const std::string& key, const std::string& value) override { prefs_.SetString(key, value); }

 private:
  services::Preferences& prefs_;
};

constexpr engine::Color kWhite{1, 1, 1, 1};

// Null when no manager is found; both callers check for that before using the car's name.
CarManager* CarOf(const CarController& vehicle) { return vehicle.GetObject().GetComponentInParent<CarManager>(true); }

// One axle value: read from its left wheel, applied to both.
struct Axle {
  WheelPosition left;
  // Key suffixes, not whole keys: the car's name is joined to them when a value is read. The views
  // own no text, so they must point at constants that outlive the table.
  std::string_view camber, distance, spring, damper;
  // The store has separate front and rear setters, so each entry carries its own four and the
  // loading loops need no branch on the axle.
  void (*setCamber)(CarController&, float);
  void (*setDistance)(CarController&, float);
  void (*setSpring)(CarController&, float);
  void (*setDamper)(CarController&, float);
};

// Front stands before rear because the loops in LoadStats apply entries in this order. SaveStats
// does not go through the table, so a new axle value has to be added there as well.
const Axle kAxles[] = {
    {WheelPosition::FrontLeft, VehicleCustomization::FrontCamber, VehicleCustomization::FrontSuspensionsDistance,
     VehicleCustomization::FrontSuspensionsSpring, VehicleCustomization::FrontSuspensionsDamper,
     &VehicleCustomizationStore::SetFrontCamber, &VehicleCustomizationStore::SetFrontSuspensionDistance,
     &VehicleCustomizationStore::SetFrontSuspensionSpring, &VehicleCustomizationStore::SetFrontSuspensionDamper},
    {WheelPosition::RearLeft, VehicleCustomization::RearCamber, VehicleCustomization::RearSuspensionsDistance,
     VehicleCustomization::RearSuspensionsSpring, VehicleCustomization::RearSuspensionsDamper,
     &VehicleCustomizationStore::SetRearCamber, &VehicleCustomizationStore::SetRearSuspensionDistance,
     &VehicleCustomizationStore::SetRearSuspensionSpring, &VehicleCustomizationStore::SetRearSuspensionDamper},
};

}  // namespace

void VehicleCustomization::LoadStats(CarController* vehicle) {
  if (vehicle == nullptr) {
    engine::LogError("[VehicleCustomization] LoadStats: no vehicle");
    return;
  }
  CarManager* car = CarOf(*vehicle);
  if (car == nullptr) {
    engine::LogError("[VehicleCustomization] LoadStats: the vehicle has no CarManager");
    return;
  }
  // The data name builds the keys, while the displayed name only goes to CurrentCarName. Using the
  // displayed one for keys would miss what SaveStats wrote.
  const std::string& name = car->CarData.name;
  CurrentCarName.Get() = car->CarData.DisplayedName;

  services::Preferences& prefs = services::Storage::Current().Prefs();
  Preferences access(prefs);
  VehicleCustomizationStore store(access);
  auto key = [&name](std::string_view suffix) { return GlobalGameConstants::CarKey(name, suffix); };
  // Without the key the car keeps what it has; a stored value is checked before it reaches the car.
  auto readFloat = [&](std::string_view suffix, float current, StoredRange<float> range) {
    const std::string stored = key(suffix);
    if (!prefs.HasKey(stored)) return current;
    // The car's current value serves twice: as the default of the read and as the fallback for a
    // non-finite number. A finite number outside the range becomes the nearest bound instead, so a
    // broken entry can still change the car.
    return CheckStoredValue("[VehicleCustomization]", stored, prefs.GetFloat(stored, current), current, range);
  };
  // Switches skip the range check that numbers get; the car's current state is passed along as the
  // fallback.
  auto readBool = [&](std::string_view suffix, bool current) { return store.GetBool(key(suffix), current); };

  // Cambers first, then distances, springs and dampers, front before rear.
  for (const Axle& axle : kAxles) {
    // An axle whose left wheel is absent is skipped whole, since there is no current value to fall
    // back on.
    if (const Wheel* wheel = vehicle->WheelAt(axle.left)) {
      axle.setCamber(*vehicle, readFloat(axle.camber, wheel->Camber(), CamberRange));
    }
  }
  for (const Axle& axle : kAxles) {
    if (const Wheel* wheel = vehicle->WheelAt(axle.left)) {
      axle.setDistance(*vehicle, readFloat(axle.distance, wheel->SuspensionDistance(), SuspensionDistanceRange));
    }
  }
  for (const Axle& axle : kAxles) {
    if (const Wheel* wheel = vehicle->WheelAt(axle.left)) {
      axle.setSpring(*vehicle, readFloat(axle.spring, wheel->Spring(), SpringRange));
    }
  }
  for (const Axle& axle : kAxles) {
    if (const Wheel* wheel = vehicle->WheelAt(axle.left)) {
      axle.setDamper(*vehicle, readFloat(axle.damper, wheel->Damper(), DamperRange));
    }
  }
  // From here to the thresholds the setter runs even without a stored key, and then simply
  // receives the value the car already had.
  VehicleCustomizationStore::SetMaximumSpeed(*vehicle, readFloat(MaximumSpeed, vehicle->TopSpeed(), MaximumSpeedRange));
  VehicleCustomizationStore::SetMaximumBrake(*vehicle,
                                             readFloat(MaximumBrake, vehicle->BrakeTorque(), MaximumBrakeRange));
  VehicleCustomizationStore::SetMaximumTorque(*vehicle,
                                              readFloat(MaximumTorque, vehicle->MaxEngineTorque(), MaximumTorqueRange));
  // Set to AWD on every load, without reading the DrivetrainMode key.
  VehicleCustomizationStore::SetDrivetrainMode(*vehicle, engine::vehicle::DriveType::AWD);
  VehicleCustomizationStore::SetGearShiftingThreshold(
      *vehicle, readFloat(GearShiftingThreshold, vehicle->GearShiftingThreshold(), ThresholdRange));
  VehicleCustomizationStore::SetClutchingThreshold(
      *vehicle, readFloat(ClutchingThreshold, vehicle->ClutchingThreshold(), ThresholdRange));
  VehicleCustomizationStore::SetCounterSteering(*vehicle, readBool(CounterSteering, vehicle->CounterSteering()));
  VehicleCustomizationStore::SetABS(*vehicle, readBool(ABS, vehicle->ABS()));
  VehicleCustomizationStore::SetESP(*vehicle, readBool(ESP, vehicle->ESP()));
  VehicleCustomizationStore::SetTCS(*vehicle, readBool(TCS, vehicle->TCS()));
  VehicleCustomizationStore::SetSteeringHelper(*vehicle, readBool(SH, vehicle->SteeringHelper()));
  VehicleCustomizationStore::SetExhaustFlame(*vehicle, readBool(ExhaustFlame, vehicle->ExhaustFlame()));
  VehicleCustomizationStore::SetRevLimiter(*vehicle, readBool(RevLimiter, vehicle->RevLimiter()));
  // Turbo is switched on by the car's data name, not by its display name or the saved Turbo
  // switch; other cars keep the turbo state they came with.
  if (name == "Supra") VehicleCustomizationStore::SetTurbo(*vehicle, true);
  // An unreadable colour keeps the one the car has.
  if (store.HasKey(key(WheelsSmokeColor))) {
    const Wheel* rearLeft = vehicle->WheelAt(WheelPosition::RearLeft);
    // White stands in when there is no rear left wheel or that wheel reports no colour for smoke
    // 0.
    const engine::Color current = rearLeft != nullptr ? rearLeft->SmokeColor(0).value_or(kWhite) : kWhite;
    VehicleCustomizationStore::SetSmokeColor(*vehicle, 0, store.GetColor(key(WheelsSmokeColor), current));
  }
  if (store.HasKey(key(HeadlightsColor))) {
    // The headlight colour is optional too, so white is the fallback for a car that reports none.
    const engine::Color current = vehicle->HeadlightColor().value_or(kWhite);
    VehicleCustomizationStore::SetHeadlightsColor(*vehicle, store.GetColor(key(HeadlightsColor), current));
  }
  // A bought upgrade always counts: a saved torque or top speed must not undo it.
  car->ApplyUpgradesAfterLoadStats();
}

// Overwrites the car's stored entries with its live state. Anything a null check or an empty
// optional skips keeps its earlier entry, which the next LoadStats will still read.
void VehicleCustomization::SaveStats(CarController* vehicle) {
  if (vehicle == nullptr) {
    engine::LogError("[VehicleCustomization] SaveStats: no vehicle");
    return;
  }
  const CarManager* car = CarOf(*vehicle);
  if (car == nullptr) {
    engine::LogError("[VehicleCustomization] SaveStats: the vehicle has no CarManager");
    return;
  }
  const std::string& name = car->CarData.name;
  services::Preferences& prefs = services::Storage::Current().Prefs();
  Preferences access(prefs);
  VehicleCustomizationStore store(access);
  auto key = [&name](std::string_view suffix) { return GlobalGameConstants::CarKey(name, suffix); };
  // Numbers are written as the car reports them; the range check happens only when LoadStats reads
  // them back.
  auto writeFloat = [&](std::string_view suffix, float value) { prefs.SetFloat(key(suffix), value); };
  auto writeBool = [&](std::string_view suffix, bool value) { store.SetBool(key(suffix), value); };

  const Wheel* frontLeft = vehicle->WheelAt(WheelPosition::FrontLeft);
  const Wheel* rearLeft = vehicle->WheelAt(WheelPosition::RearLeft);
  // The left wheel speaks for its axle, so a right wheel set differently is not recorded, and
  // loading gives both sides the left one's value.
  if (frontLeft != nullptr) writeFloat(FrontCamber, frontLeft->Camber());
  if (rearLeft != nullptr) writeFloat(RearCamber, rearLeft->Camber());
  if (frontLeft != nullptr) writeFloat(FrontSuspensionsDistance, frontLeft->SuspensionDistance());
  if (rearLeft != nullptr) writeFloat(RearSuspensionsDistance, rearLeft->SuspensionDistance());
  if (frontLeft != nullptr) writeFloat(FrontSuspensionsSpring, frontLeft->Spring());
  if (rearLeft != nullptr) writeFloat(RearSuspensionsSpring, rearLeft->Spring());
  if (frontLeft != nullptr) writeFloat(FrontSuspensionsDamper, frontLeft->Damper());
  if (rearLeft != nullptr) writeFloat(RearSuspensionsDamper, rearLeft->Damper());
  writeFloat(MaximumSpeed, vehicle->TopSpeed());
  writeFloat(MaximumBrake, vehicle->BrakeTorque());
  writeFloat(MaximumTorque, vehicle->MaxEngineTorque());
  // Stored as the drive type's name, so this entry is text while the neighbouring settings are
  // numbers.
  prefs.SetString(key(DrivetrainMode), engine::vehicle::DriveTypeName(vehicle->GetDriveType()));
  writeFloat(GearShiftingThreshold, vehicle->GearShiftingThreshold());
  writeFloat(ClutchingThreshold, vehicle->ClutchingThreshold());
  writeBool(CounterSteering, vehicle->CounterSteering());
  // A car that reports no headlight colour writes no key, and the HasKey test in LoadStats then
  // leaves its lights alone.
  if (const auto headlight = vehicle->HeadlightColor()) store.SetColor(key(HeadlightsColor), *headlight);
  if (rearLeft != nullptr) {
    // Only smoke 0 of the rear left wheel is kept, the same one LoadStats consults for its
    // fallback.
    if (const auto smoke = rearLeft->SmokeColor(0)) store.SetColor(key(WheelsSmokeColor), *smoke);
  }
  writeBool(ABS, vehicle->ABS());
  writeBool(ESP, vehicle->ESP());
  writeBool(TCS, vehicle->TCS());
  writeBool(SH, vehicle->SteeringHelper());
  // NOS and turbo are recorded here, but LoadStats does not read either key.
  writeBool(NOS, vehicle->NosEnabled());
  writeBool(Turbo, vehicle->TurboEnabled());
  writeBool(ExhaustFlame, vehicle->ExhaustFlame());
  writeBool(RevLimiter, vehicle->RevLimiter());
}

}  // namespace game
