#pragma once

#include <string>
#include <string_view>

#include "engine/core/world_local.h"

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

  // The displayed name of the car last loaded; empty until the first load.
  static inline const engine::WorldLocal<std::string> CurrentCarName;

  // Puts the stored values onto the vehicle (its current value where nothing is stored), with
  // all-wheel drive, then the values its upgrade levels give. No vehicle: an error, nothing done.
  static void LoadStats(engine::vehicle::CarController* vehicle);
  // Writes the vehicle's current values. No vehicle: an error, nothing written.
  static void SaveStats(engine::vehicle::CarController* vehicle);
};

}  // namespace game
