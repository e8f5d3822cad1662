/*
 * Converts the car tech records to and from JSON under the same member names in both directions.
 * Each record reader first demands an object, then refuses names it does not know, and only then
 * fills the members in. Nested records go through their own from_json, and the errors gain a
 * prefix at every level on the way out. Members are written straight into the target, so a throw
 * halfway leaves the earlier ones already changed.
 */
#include "game/vehicle/car_tech_so.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/vehicle/vehicle_types.h"
#include "game/vehicle/car_record_json.h"

namespace game {

namespace {

using car_record_json::Read;
using nlohmann::json;

// Reads a nested record, putting its member name in front of any complaint.
template <class T>
void ReadNested(const json& in, std::string_view name, T& value) {
  // A missing record is no error: the value keeps what it held.
  const auto found = in.find(name);
  if (found == in.end()) return;
  try {
    from_json(*found, value);
  } catch (const std::invalid_argument& error) {
    // Prefixes stack up into a path: a string in place of the speed coefficients reads "Speed:
    // Coefs: expected a list, found string". Exceptions other than std::invalid_argument pass
    // through without the prefix.
    throw std::invalid_argument(fmt::format("{}: {}", name, error.what()));
  }
}

}  // namespace

// The names the handling store also writes for a drive type; the numbers are the same.
void to_json(json& out, const WheelDriveType& type) {
  // The cast goes by number, so the two enums have to keep the same values.
  out = engine::vehicle::DriveTypeName(static_cast<engine::vehicle::DriveType>(type));
}

void from_json(const json& in, WheelDriveType& type) {
  // Tested before get_ref, which throws the JSON library's own type error on anything but a
  // string. A number such as 1 is refused even though the enum has that value; it ends in the same
  // throw as an unknown name.
  if (in.is_string()) {
    if (const auto drive = engine::vehicle::DriveTypeFromName(in.get_ref<const std::string&>())) {
      type = static_cast<WheelDriveType>(*drive);
      return;
    }
  }
  throw std::invalid_argument(fmt::format("expected \"FWD\", \"RWD\", \"AWD\" or \"BIASED\", found {}", in.dump()));
}

void to_json(json& out, const CarGear& gear) {
  out =
      json{{"Ratio", gear.Ratio}, {"MaxSpeed", gear.MaxSpeed}, {"TargetSpeedForNextGear", gear.TargetSpeedForNextGear}};
}

void from_json(const json& in, CarGear& gear) {
  car_record_json::RequireObject(in);
  car_record_json::RejectUnknown(in, {"Ratio", "MaxSpeed", "TargetSpeedForNextGear"});
  Read(in, "Ratio", gear.Ratio);
  Read(in, "MaxSpeed", gear.MaxSpeed);
  Read(in, "TargetSpeedForNextGear", gear.TargetSpeedForNextGear);
}

void to_json(json& out, const TechUpgradeData& upgrade) {
  // A braced list whose entries are all name and value pairs becomes a JSON object, not an array.
  out = json{{"Coefs", upgrade.Coefs}, {"Prices", upgrade.Prices}};
}

void from_json(const json& in, TechUpgradeData& upgrade) {
  car_record_json::RequireObject(in);
  car_record_json::RejectUnknown(in, {"Coefs", "Prices"});
  Read(in, "Coefs", upgrade.Coefs);
  Read(in, "Prices", upgrade.Prices);
}

void to_json(json& out, const ControlUpgradeData& upgrade) {
  out = json{
      {"forwardExtremumSlip", upgrade.forwardExtremumSlip},
      {"forwardExtremumValue", upgrade.forwardExtremumValue},
      {"forwardAsymptoteSlip", upgrade.forwardAsymptoteSlip},
      {"forwardAsymptoteValue", upgrade.forwardAsymptoteValue},
      {"sidewaysExtremumSlip", upgrade.sidewaysExtremumSlip},
      {"sidewaysExtremumValue", upgrade.sidewaysExtremumValue},
      {"sidewaysAsymptoteSlip", upgrade.sidewaysAsymptoteSlip},
      {"sidewaysAsymptoteValue", upgrade.sidewaysAsymptoteValue},
      {"Prices", upgrade.Prices},
  };
}

void from_json(const json& in, ControlUpgradeData& upgrade) {
  car_record_json::RequireObject(in);
  // A new member has to be added here, to the reads below and to to_json. Left out here, a record
  // that has it is refused; left out of the reads, it is accepted and dropped.
  car_record_json::RejectUnknown(in, {"forwardExtremumSlip", "forwardExtremumValue", "forwardAsymptoteSlip",
                                      "forwardAsymptoteValue", "sidewaysExtremumSlip", "sidewaysExtremumValue",
                                      "sidewaysAsymptoteSlip", "sidewaysAsymptoteValue", "Prices"});
  Read(in, "forwardExtremumSlip", upgrade.forwardExtremumSlip);
  Read(in, "forwardExtremumValue", upgrade.forwardExtremumValue);
  Read(in, "forwardAsymptoteSlip", upgrade.forwardAsymptoteSlip);
  Read(in, "forwardAsymptoteValue", upgrade.forwardAsymptoteValue);
  Read(in, "sidewaysExtremumSlip", upgrade.sidewaysExtremumSlip);
  Read(in, "sidewaysExtremumValue", upgrade.sidewaysExtremumValue);
  Read(in, "sidewaysAsymptoteSlip", upgrade.sidewaysAsymptoteSlip);
  Read(in, "sidewaysAsymptoteValue", upgrade.sidewaysAsymptoteValue);
  Read(in, "Prices", upgrade.Prices);
}

void to_json(json& out, const CarTechSO& tech) {
  // WheelType, the gears and the upgrades are written by their own to_json overloads, so the drive
  // type comes out as a name and Gears as a list of objects.
  out = json{
      {"MaxSpeed", tech.MaxSpeed},
      {"DownForce", tech.DownForce},
      {"MaxEngineTorque", tech.MaxEngineTorque},
      {"MaxEngineRPM", tech.MaxEngineRPM},
      {"WheelType", tech.WheelType},
      {"SteerAngle", tech.SteerAngle},
      {"HighspeedSteerAngle", tech.HighspeedSteerAngle},
      {"EngineInertia", tech.EngineInertia},
      {"Gears", tech.Gears},
      {"Speed", tech.Speed},
      {"Acceleration", tech.Acceleration},
      {"Break", tech.Break},
      {"Control", tech.Control},
      {"Nos", tech.Nos},
      {"Mass", tech.Mass},
      {"Tier", tech.Tier},
  };
}

void from_json(const json& in, CarTechSO& tech) {
  car_record_json::RequireObject(in);
  car_record_json::RejectUnknown(
      in, {"MaxSpeed", "DownForce", "MaxEngineTorque", "MaxEngineRPM", "WheelType", "SteerAngle", "HighspeedSteerAngle",
           "EngineInertia", "Gears", "Speed", "Acceleration", "Break", "Control", "Nos", "Mass", "Tier"});
  Read(in, "MaxSpeed", tech.MaxSpeed);
  Read(in, "DownForce", tech.DownForce);
  Read(in, "MaxEngineTorque", tech.MaxEngineTorque);
  Read(in, "MaxEngineRPM", tech.MaxEngineRPM);
  ReadNested(in, "WheelType", tech.WheelType);
  Read(in, "SteerAngle", tech.SteerAngle);
  Read(in, "HighspeedSteerAngle", tech.HighspeedSteerAngle);
  Read(in, "EngineInertia", tech.EngineInertia);
  if (const auto gears = in.find("Gears"); gears != in.end()) {
    if (!gears->is_array())
      throw std::invalid_argument(fmt::format("Gears: expected a list, found {}", gears->type_name()));
    // The rows start as default gears, so a row with only a Ratio keeps 0 for both speeds.
    std::vector<CarGear> read(gears->size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      try {
        from_json((*gears)[i], read[i]);
      } catch (const std::invalid_argument& error) {
        // Rows count from zero: a bad ratio in the third gear is reported as "Gears[2]: Ratio:
        // ...".
        throw std::invalid_argument(fmt::format("Gears[{}]: {}", i, error.what()));
      }
    }
    // The list is replaced whole once every row has been read, never merged: four rows over five
    // old gears leave four.
    tech.Gears = std::move(read);
  }
  ReadNested(in, "Speed", tech.Speed);
  ReadNested(in, "Acceleration", tech.Acceleration);
  ReadNested(in, "Break", tech.Break);
  ReadNested(in, "Control", tech.Control);
  ReadNested(in, "Nos", tech.Nos);
  Read(in, "Mass", tech.Mass);
  Read(in, "Tier", tech.Tier);
}

}  // namespace game
