#pragma once

#include <string>
#include <string_view>

#include "engine/core/world_local.h"
#include "game/vehicle/stored_value.h"

namespace engine::vehicle {
class CarController;
}

namespace game {

// The per-car handling store: suspension, limits, gearbox thresholds and driving aids of a car,
// under its catalogue name followed by a suffix. The load also names the player's current car.
class VehicleCustomization {
 public:
  // Suffixes, in the order the store writes them. Stored preferences rely on them.
  static constexpr std::string_view FrontCamber = "_FrontCamber";
  static constexpr std::string_view RearCamber = "_RearCamber";
  static constexpr std::string_view FrontSuspensionsDistance = "_FrontSuspensionsDistance";
  static constexpr std::string_view RearSuspensionsDistance = "_RearSuspensionsDistance";
  static constexpr std::string_view FrontSuspensionsSpring = "_FrontSuspensionsSpring";
  static constexpr std::string_view RearSuspensionsSpring = "_RearSuspensionsSpring";
  static constexpr std::string_view FrontSuspensionsDamper = "_FrontSuspensionsDamper";
  static constexpr std::string_view RearSuspensionsDamper = "_RearSuspensionsDamper";
  static constexpr std::string_view MaximumSpeed = "_MaximumSpeed";
  static constexpr std::string_view MaximumBrake = "_MaximumBrake";
  static constexpr std::string_view MaximumTorque = "_MaximumTorque";
  static constexpr std::string_view DrivetrainMode = "_DrivetrainMode";
  static constexpr std::string_view GearShiftingThreshold = "_GearShiftingThreshold";
  static constexpr std::string_view ClutchingThreshold = "_ClutchingThreshold";
  static constexpr std::string_view CounterSteering = "_CounterSteering";
  static constexpr std::string_view HeadlightsColor = "_HeadlightsColor";
  static constexpr std::string_view WheelsSmokeColor = "_WheelsSmokeColor";
  static constexpr std::string_view ABS = "_ABS";
  static constexpr std::string_view ESP = "_ESP";
  static constexpr std::string_view TCS = "_TCS";
  static constexpr std::string_view SH = "_SH";
  static constexpr std::string_view NOS = "NOS";
  static constexpr std::string_view Turbo = "Turbo";
  static constexpr std::string_view ExhaustFlame = "ExhaustFlame";
  static constexpr std::string_view RevLimiter = "RevLimiter";

  // What the load accepts from the store: everything the garage, the upgrades and the car
  // templates give a car, with room to spare. A stored value outside is brought to the nearest
  // bound, with a warning. Travel stops at half a metre: longer reaches through the ground where
  // a car is set down, and its springs throw it.
  static constexpr StoredRange<float> CamberRange{-45.F, 45.F};               // degrees
  static constexpr StoredRange<float> SuspensionDistanceRange{0.01F, 0.5F};  // metres
  static constexpr StoredRange<float> SpringRange{10'000.F, 200'000.F};      // newtons per metre
  static constexpr StoredRange<float> DamperRange{1'000.F, 15'000.F};        // newton-seconds per metre
  static constexpr StoredRange<float> MaximumSpeedRange{50.F, 800.F};        // km/h
  static constexpr StoredRange<float> MaximumBrakeRange{0.F, 25'000.F};      // newton-metres
  static constexpr StoredRange<float> MaximumTorqueRange{0.F, 10'000.F};     // newton-metres
  static constexpr StoredRange<float> ThresholdRange{0.F, 1.F};              // gear shifting and clutch

  // The displayed name of the car last loaded; empty until the first load.
  static inline const engine::WorldLocal<std::string> CurrentCarName;

  // Puts the stored values onto the vehicle (its current value where nothing is stored), each
  // held to its range above, with all-wheel drive, then the values its upgrade levels give. No
  // vehicle: an error, nothing done.
  static void LoadStats(engine::vehicle::CarController* vehicle);
  // Writes the vehicle's current values. No vehicle: an error, nothing written.
  static void SaveStats(engine::vehicle::CarController* vehicle);
};

}  // namespace game
