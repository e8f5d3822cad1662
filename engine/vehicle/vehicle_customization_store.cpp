/*
 * Stores booleans and colours in plain int and string preferences, and offers static operations
 * that tune a car. The two halves are separate: a tuning call changes the car and saves nothing,
 * and a stored value reaches a car only when the caller reads it and passes it on. The preferences
 * are held by reference and must outlive the store. Axle operations go through ForAxle to the
 * wheels, the rest straight to the car.
 */
#include "engine/vehicle/vehicle_customization_store.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"

namespace engine::vehicle {

namespace {

// Calls `set` on each wheel of one axle, chosen by the wheel's position rather than its place in
// the list. A car with no wheel on that axle is left unchanged.
template <class Set>
void ForAxle(CarController& car, bool front, Set&& set) {
  for (Wheel* wheel : car.Wheels()) {
    if (IsFront(wheel->Position()) == front) set(*wheel);
  }
}

// Maps 0..1 to 0..255, rounding to the nearest step: 0.5 is 127.5 and becomes 128. NaN and both
// infinities become 0, so lround gets a number in range.
int Channel(float value) {
  const float unit = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.f;
  return static_cast<int>(std::lround(unit * 255.f));
}

}  // namespace

// Any stored int other than 0 reads as true, not only the 1 that SetBool writes.
bool VehicleCustomizationStore::GetBool(const std::string& key, bool fallback) const {
  return preferences_.GetInt(key, fallback ? 1 : 0) != 0;
}

void VehicleCustomizationStore::SetBool(const std::string& key, bool value) { preferences_.SetInt(key, value ? 1 : 0); }

// The fallback covers two cases, a missing key and a text ParseColor rejects, so callers cannot
// tell them apart.
Color VehicleCustomizationStore::GetColor(const std::string& key, const Color& fallback) const {
  if (!preferences_.HasKey(key)) return fallback;
  return ParseColor(preferences_.GetString(key, "")).value_or(fallback);
}

void VehicleCustomizationStore::SetColor(const std::string& key, const Color& color) {
  preferences_.SetString(key, FormatColor(color));
}

// Red 1, green 0.5, blue 0 and alpha 1 give "#FF8000FF". Rounding to 8 bits means that 0.5 reads
// back as 128/255, about 0.502.
std::string VehicleCustomizationStore::FormatColor(const Color& color) {
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
}

std::optional<Color> VehicleCustomizationStore::ParseColor(const std::string& text) {
  std::string_view digits = text;
  // Only one "#" is dropped; a second one fails the length or the digit test below.
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // Must come before the conversion: std::stoi throws on text with no leading digit and would
  // accept a sign or a space. The cast to unsigned char is needed because std::isxdigit is
  // undefined for negative values.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  // `at` is the offset of a digit pair, so the channels start at 0, 2, 4 and 6.
  const auto channel = [&](std::size_t at) {
    return static_cast<float>(std::stoi(std::string(digits.substr(at, 2)), nullptr, 16)) / 255.f;
  };
  // Six digits mean an opaque colour: "FF8000" gets alpha 1. The pair at 6 is read only when eight
  // digits are present.
  return Color(channel(0), channel(2), channel(4), digits.size() == 8 ? channel(6) : 1.f);
}

// The lambda may capture `degrees` by reference because ForAxle runs it before returning.
void VehicleCustomizationStore::SetFrontCamber(CarController& car, float degrees) {
  ForAxle(car, true, [&](Wheel& wheel) { wheel.SetCamber(degrees); });
}
void VehicleCustomizationStore::SetRearCamber(CarController& car, float degrees) {
  ForAxle(car, false, [&](Wheel& wheel) { wheel.SetCamber(degrees); });
}
// The value goes to the wheels as given; Wheel::SetRideHeight is the call that drops non-finite
// distances and raises negative ones to 0.
void VehicleCustomizationStore::SetFrontSuspensionDistance(CarController& car, float metres) {
  ForAxle(car, true, [&](Wheel& wheel) { wheel.SetSuspensionDistance(metres); });
}
void VehicleCustomizationStore::SetRearSuspensionDistance(CarController& car, float metres) {
  ForAxle(car, false, [&](Wheel& wheel) { wheel.SetSuspensionDistance(metres); });
}
void VehicleCustomizationStore::SetFrontSuspensionSpring(CarController& car, float newtonsPerMetre) {
  ForAxle(car, true, [&](Wheel& wheel) { wheel.SetSpring(newtonsPerMetre); });
}
void VehicleCustomizationStore::SetRearSuspensionSpring(CarController& car, float newtonsPerMetre) {
  ForAxle(car, false, [&](Wheel& wheel) { wheel.SetSpring(newtonsPerMetre); });
}
void VehicleCustomizationStore::SetFrontSuspensionDamper(CarController& car, float newtonSecondsPerMetre) {
  ForAxle(car, true, [&](Wheel& wheel) { wheel.SetDamper(newtonSecondsPerMetre); });
}
void VehicleCustomizationStore::SetRearSuspensionDamper(CarController& car, float newtonSecondsPerMetre) {
  ForAxle(car, false, [&](Wheel& wheel) { wheel.SetDamper(newtonSecondsPerMetre); });
}
// From here on the operations only forward to the car. Nothing is checked on the way, so any limit
// on a value has to come from the car's own setter.
void VehicleCustomizationStore::SetMaximumSpeed(CarController& car, float kmh) { car.SetTopSpeed(kmh); }
void VehicleCustomizationStore::SetMaximumBrake(CarController& car, float torque) { car.SetBrakeTorque(torque); }
void VehicleCustomizationStore::SetMaximumTorque(CarController& car, float torque) { car.SetMaxEngineTorque(torque); }
void VehicleCustomizationStore::SetDrivetrainMode(CarController& car, DriveType type) { car.SetDriveType(type); }
void VehicleCustomizationStore::SetGearShiftingThreshold(CarController& car, float threshold) {
  car.SetGearShiftingThreshold(threshold);
}
void VehicleCustomizationStore::SetClutchingThreshold(CarController& car, float threshold) {
  car.SetClutchingThreshold(threshold);
}
void VehicleCustomizationStore::SetCounterSteering(CarController& car, bool on) { car.SetCounterSteering(on); }
void VehicleCustomizationStore::SetABS(CarController& car, bool on) { car.SetABS(on); }
void VehicleCustomizationStore::SetESP(CarController& car, bool on) { car.SetESP(on); }
void VehicleCustomizationStore::SetTCS(CarController& car, bool on) { car.SetTCS(on); }
void VehicleCustomizationStore::SetSteeringHelper(CarController& car, bool on) { car.SetSteeringHelper(on); }
void VehicleCustomizationStore::SetTurbo(CarController& car, bool on) { car.SetTurboEnabled(on); }
void VehicleCustomizationStore::SetExhaustFlame(CarController& car, bool on) { car.SetExhaustFlame(on); }
void VehicleCustomizationStore::SetRevLimiter(CarController& car, bool on) { car.SetRevLimiter(on); }
void VehicleCustomizationStore::SetSmokeColor(CarController& car, int groundMaterial, const Color& color) {
  car.SetSmokeColor(groundMaterial, color);
}
void VehicleCustomizationStore::SetHeadlightsColor(CarController& car, const Color& color) { car.SetHeadlightColor(color); }

}  // namespace engine::vehicle
