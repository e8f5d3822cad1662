#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace game {

// Which wheels the engine drives; the numbers are the car controller's.
enum class WheelDriveType { Front = 0, Rear = 1, AllWheel = 2, Biased = 3 };

// One row of the car controller's gear table.
struct CarGear {
  float Ratio = 1.0F;
  // Top speed in this gear (km/h).
  float MaxSpeed = 0.0F;
  // Speed at which the gearbox takes the next gear (km/h).
  float TargetSpeedForNextGear = 0.0F;

  bool operator==(const CarGear&) const = default;
};

// An upgrade by level: Coefs[L] multiplies the base value at level L (0..3), Prices[L] buys
// level L + 1.
struct TechUpgradeData {
  std::vector<float> Coefs;
  std::vector<float> Prices;

  bool operator==(const TechUpgradeData&) const = default;
};

// The handling upgrade: entry L of each list is that wheel friction value at level L.
struct ControlUpgradeData {
  std::vector<float> forwardExtremumSlip;
  std::vector<float> forwardExtremumValue;
  std::vector<float> forwardAsymptoteSlip;
  std::vector<float> forwardAsymptoteValue;
  std::vector<float> sidewaysExtremumSlip;
  std::vector<float> sidewaysExtremumValue;
  std::vector<float> sidewaysAsymptoteSlip;
  std::vector<float> sidewaysAsymptoteValue;
  std::vector<float> Prices;

  bool operator==(const ControlUpgradeData&) const = default;
};

// A car model's physics values and upgrade tables; authored with the game, never written at run
// time. A new record is rear-wheel drive at 240 km/h with no gears and no tables.
struct CarTechSO {
  float MaxSpeed = 240.0F;  // km/h
  float DownForce = 25.0F;
  float MaxEngineTorque = 300.0F;  // N·m
  float MaxEngineRPM = 7000.0F;
  WheelDriveType WheelType = WheelDriveType::Rear;
  float SteerAngle = 40.0F;  // degrees
  float HighspeedSteerAngle = 5.0F;
  float EngineInertia = 0.15F;
  std::vector<CarGear> Gears;
  TechUpgradeData Speed;
  TechUpgradeData Acceleration;  // scales MaxEngineRPM and MaxEngineTorque
  TechUpgradeData Break;         // scales DownForce
  ControlUpgradeData Control;
  TechUpgradeData Nos;  // one step: only Prices[0] counts
  // What the car's template is built with: its body mass (kg) and its duel matchmaking tier.
  float Mass = 1500.0F;
  int Tier = 1;

  bool operator==(const CarTechSO&) const = default;
};

void to_json(nlohmann::json& out, const WheelDriveType& type);
void from_json(const nlohmann::json& in, WheelDriveType& type);
void to_json(nlohmann::json& out, const CarGear& gear);
void from_json(const nlohmann::json& in, CarGear& gear);
void to_json(nlohmann::json& out, const TechUpgradeData& upgrade);
void from_json(const nlohmann::json& in, TechUpgradeData& upgrade);
void to_json(nlohmann::json& out, const ControlUpgradeData& upgrade);
void from_json(const nlohmann::json& in, ControlUpgradeData& upgrade);
void to_json(nlohmann::json& out, const CarTechSO& tech);
// A missing member keeps its new-record value. Throws std::invalid_argument naming the member when
// one is of the wrong type or is not a member of the record at all (a misspelt name would
// otherwise go unnoticed in authored data).
void from_json(const nlohmann::json& in, CarTechSO& tech);

}  // namespace game
