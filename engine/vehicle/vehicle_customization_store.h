#pragma once

#include <optional>
#include <string>

#include "engine/core/color.h"
#include "engine/vehicle/vehicle_types.h"

namespace engine::vehicle {

class CarController;

// The plain key-value preferences the store writes through; the game hands in its own.
class PreferenceAccess {
 public:
  virtual ~PreferenceAccess() = default;
  [[nodiscard]] virtual bool HasKey(const std::string& key) const = 0;
  [[nodiscard]] virtual int GetInt(const std::string& key, int fallback) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  [[nodiscard]] virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
};

// Per-car preference forms for booleans and colours, and the tuning operations on a car.
// A boolean is an int 0 or 1 under its key; a colour is "#RRGGBBAA" under its key.
class VehicleCustomizationStore {
 public:
  explicit VehicleCustomizationStore(PreferenceAccess& preferences) : preferences_(preferences) {}

  [[nodiscard]] bool HasKey(const std::string& key) const { return preferences_.HasKey(key); }
  [[nodiscard]] bool GetBool(const std::string& key, bool fallback) const;
  void SetBool(const std::string& key, bool value);
  // A value that does not parse reads as the fallback.
  [[nodiscard]] Color GetColor(const std::string& key, const Color& fallback) const;
  void SetColor(const std::string& key, const Color& color);

  // "#RRGGBBAA", each channel clamped to 0..1 and rounded to 8 bits.
  [[nodiscard]] static std::string FormatColor(const Color& color);
  // "#RRGGBB" or "#RRGGBBAA" (the "#" may be left out); none for anything else.
  [[nodiscard]] static std::optional<Color> ParseColor(const std::string& text);

  // ---- Tuning operations: an axle's value goes to both of its wheels --------------------------
  static void SetFrontCamber(CarController& car, float degrees);
  static void SetRearCamber(CarController& car, float degrees);
  static void SetFrontSuspensionDistance(CarController& car, float metres);
  static void SetRearSuspensionDistance(CarController& car, float metres);
  static void SetFrontSuspensionSpring(CarController& car, float newtonsPerMetre);
  static void SetRearSuspensionSpring(CarController& car, float newtonsPerMetre);
  static void SetFrontSuspensionDamper(CarController& car, float newtonSecondsPerMetre);
  static void SetRearSuspensionDamper(CarController& car, float newtonSecondsPerMetre);
  static void SetMaximumSpeed(CarController& car, float kmh);
  static void SetMaximumBrake(CarController& car, float torque);
  static void SetMaximumTorque(CarController& car, float torque);
  static void SetDrivetrainMode(CarController& car, DriveType type);
  static void SetGearShiftingThreshold(CarController& car, float threshold);
  static void SetClutchingThreshold(CarController& car, float threshold);
  static void SetCounterSteering(CarController& car, bool on);
  static void SetABS(CarController& car, bool on);
  static void SetESP(CarController& car, bool on);
  static void SetTCS(CarController& car, bool on);
  static void SetSteeringHelper(CarController& car, bool on);
  static void SetTurbo(CarController& car, bool on);
  static void SetExhaustFlame(CarController& car, bool on);
  static void SetRevLimiter(CarController& car, bool on);
  static void SetSmokeColor(CarController& car, int groundMaterial, const Color& color);
  static void SetHeadlightsColor(CarController& car, const Color& color);

 private:
  PreferenceAccess& preferences_;
};

}  // namespace engine::vehicle
