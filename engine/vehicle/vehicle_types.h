#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::vehicle {

// Which wheels the engine drives. The numbers are the ones the car records use.
enum class DriveType { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };

// "FWD", "RWD", "AWD" or "BIASED".
[[nodiscard]] std::string DriveTypeName(DriveType type);
// None for any other text.
[[nodiscard]] std::optional<DriveType> DriveTypeFromName(std::string_view name);

enum class GearboxMode { Automatic, Manual };

enum class IndicatorMode { Off, Left, Right, All };

// What a light of the car is for; the car switches it by its own state.
enum class VehicleLightType { LowBeam, HighBeam, Brake, Reverse, IndicatorLeft, IndicatorRight };

// One row of the gear table.
struct Gear {
  float ratio = 1.f;
  // Top speed in this gear, km/h, with the engine at its maximum speed.
  float maxSpeed = 0.f;
  // Speed at which the automatic gearbox takes the next gear, km/h.
  float targetSpeedForNextGear = 0.f;

  bool operator==(const Gear&) const = default;
};

// One handling preset: the wheels' friction curves, forward and sideways. Slip is the slide speed
// over the rolling speed; value is the grip (a friction coefficient) at that slip.
struct FrictionPreset {
  float forwardExtremumSlip = 0.4f;
  float forwardExtremumValue = 1.f;
  float forwardAsymptoteSlip = 0.8f;
  float forwardAsymptoteValue = 0.5f;
  float sidewaysExtremumSlip = 0.2f;
  float sidewaysExtremumValue = 1.f;
  float sidewaysAsymptoteSlip = 0.5f;
  float sidewaysAsymptoteValue = 0.75f;

  bool operator==(const FrictionPreset&) const = default;
};

// What a driver asks of the car. Each value is clamped to its range when set.
struct CarInputs {
  float throttle = 0.f;   // 0..1
  float brake = 0.f;      // 0..1
  float steer = 0.f;      // -1 (left) .. 1 (right)
  float handbrake = 0.f;  // 0..1
  float boost = 0.f;      // 0..1, the NOS button
  float clutch = 0.f;     // 0..1, 1 = pedal down (engine disconnected); read with the manual clutch only
  float fuel = 1.f;       // 0..1, the engine's fuel feed; 0 starves it

  bool operator==(const CarInputs&) const = default;
};

// Where a wheel sits on the car; the axle operations and the "front-left" readings go by it.
enum class WheelPosition { FrontLeft, FrontRight, RearLeft, RearRight };

[[nodiscard]] constexpr bool IsFront(WheelPosition position) {
  return position == WheelPosition::FrontLeft || position == WheelPosition::FrontRight;
}
[[nodiscard]] constexpr bool IsLeft(WheelPosition position) {
  return position == WheelPosition::FrontLeft || position == WheelPosition::RearLeft;
}

}  // namespace engine::vehicle
