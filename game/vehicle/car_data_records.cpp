/*
 * Loads each catalogue car's tech and tuning records from JSON once per world and hands out
 * pointers to them. The first lookup reads the files for all catalogue names and then the default
 * car; later lookups only search the map. Each file goes through Parse, which checks keys, table
 * lengths and option counts, so a record enters the map whole or not at all. A rejected file is
 * logged and costs only that car its records.
 */
#include "game/vehicle/car_data_records.h"

#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "engine/core/game_data.h"
#include "engine/core/log.h"
#include "engine/core/world_local.h"

namespace game {

namespace {

using nlohmann::json;

struct Loaded {
  bool read = false;
  // Map nodes don't move on later insertions, which keeps the addresses handed out by Tech and
  // Tuning valid. std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, CarRecords, std::less<>> records;
  std::set<std::string, std::less<>> warned;
};

const engine::WorldLocal<Loaded> kLoaded;

// Levels count from 0, so a table indexed by level needs one more entry than the highest level:
// with a MaxTechLevel of 3, levels 0 to 3 would take four coefficients.
constexpr std::size_t kLevels = CarTuningData::MaxTechLevel + 1;

// The car component indexes every table by a level clamped to 0..MaxTechLevel, and the upgrade
// windows the prices by the current level; a short table would read past its end.
void CheckLevels(std::string_view name, const std::vector<float>& values, std::size_t needed) {
  if (values.size() < needed) {
    throw std::invalid_argument(fmt::format("{}: {} entries, {} needed", name, values.size(), needed));
  }
}

void CheckUpgrade(std::string_view name, const TechUpgradeData& upgrade) {
  CheckLevels(fmt::format("{}.Coefs", name), upgrade.Coefs, kLevels);
  // One price fewer than coefficients, since the top level has no next step to buy.
  CheckLevels(fmt::format("{}.Prices", name), upgrade.Prices, kLevels - 1);
}

void CheckTables(const CarTechSO& tech) {
  CheckUpgrade("Speed", tech.Speed);
  CheckUpgrade("Acceleration", tech.Acceleration);
  CheckUpgrade("Break", tech.Break);
  CheckLevels("Nos.Prices", tech.Nos.Prices, 1);
  const ControlUpgradeData& control = tech.Control;
  const std::pair<std::string_view, const std::vector<float>*> frictions[] = {
      {"forwardExtremumSlip", &control.forwardExtremumSlip},
      {"forwardExtremumValue", &control.forwardExtremumValue},
      {"forwardAsymptoteSlip", &control.forwardAsymptoteSlip},
      {"forwardAsymptoteValue", &control.forwardAsymptoteValue},
      {"sidewaysExtremumSlip", &control.sidewaysExtremumSlip},
      {"sidewaysExtremumValue", &control.sidewaysExtremumValue},
      {"sidewaysAsymptoteSlip", &control.sidewaysAsymptoteSlip},
      {"sidewaysAsymptoteValue", &control.sidewaysAsymptoteValue},
  };
  for (const auto& [name, values] : frictions) CheckLevels(fmt::format("Control.{}", name), *values, kLevels);
  CheckLevels("Control.Prices", control.Prices, kLevels - 1);
}

// Ownership is kept in OptionCount flags per part.
void CheckOptions(const CarTuningSO& tuning) {
  const std::pair<std::string_view, const std::vector<int>*> options[] = {
      {"Antennas", &tuning.Antennas},     {"Spoiler", &tuning.Spoiler}, {"Flashlight", &tuning.Flashlight},
      {"WheelForms", &tuning.WheelForms}, {"Honk", &tuning.Honk},       {"Sticker", &tuning.Sticker},
  };
  for (const auto& [name, prices] : options) {
    // Shorter and empty lists pass; only the upper bound matters.
    if (prices->size() > CarTuningData::OptionCount) {
      throw std::invalid_argument(
          fmt::format("{}: {} options, at most {}", name, prices->size(), CarTuningData::OptionCount));
    }
  }
}

template <class Record>
void ReadPart(const json& file, std::string_view name, Record& record) {
  const auto found = file.find(name);
  if (found == file.end()) throw std::invalid_argument(fmt::format("{} is missing", name));
  try {
    // The part's name goes in front of the reason, so a message from inside the tech record starts
    // with "CarTechSO." and ReadOne puts the file name before that.
    from_json(*found, record);
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(fmt::format("{}.{}", name, error.what()));
  }
}

void ReadOne(Loaded& loaded, std::string_view carName) {
  const std::string file = fmt::format("cars/{}.json", carName);
  const std::optional<std::string> text = engine::ReadGameData(file);
  if (!text) return;  // already reported
  try {
    loaded.records.emplace(std::string(carName), CarDataRecords::Parse(*text));
  } catch (const std::invalid_argument& error) {
    engine::LogError(fmt::format("[CarData] {}: {}; the car has no records", file, error.what()));
  }
}

Loaded& Records() {
  Loaded& loaded = kLoaded.Get();
  if (!loaded.read) {
    // Set before the loop, so a missing or malformed file is reported once and not read again on
    // each lookup.
    loaded.read = true;
    for (std::string_view carName : GlobalGameConstants::CarNames) ReadOne(loaded, carName);
    ReadOne(loaded, CarDataRecords::DefaultCarName);
  }
  return loaded;
}

const CarRecords* Find(std::string_view carName, std::string_view kind) {
  Loaded& loaded = Records();
  if (const auto found = loaded.records.find(carName); found != loaded.records.end()) return &found->second;
  // emplace reports true only for a new name. Tech and Tuning share this set, so asking for both
  // on an unknown car logs one warning, worded with the kind asked first.
  if (loaded.warned.emplace(carName).second) {
    engine::LogWarning(fmt::format("[CarData] No {} record for car \"{}\"", kind, carName));
  }
  return nullptr;
}

}  // namespace

const CarTechSO* CarDataRecords::Tech(std::string_view carName) {
  const CarRecords* records = Find(carName, "tech");
  return records == nullptr ? nullptr : &records->Tech;
}

const CarTuningSO* CarDataRecords::Tuning(std::string_view carName) {
  const CarRecords* records = Find(carName, "tuning");
  return records == nullptr ? nullptr : &records->Tuning;
}

CarRecords CarDataRecords::Parse(std::string_view text) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next line turns
  // into the exception type ReadOne catches.
  const json file = json::parse(text, nullptr, false);
  if (file.is_discarded()) throw std::invalid_argument("not valid JSON");
  if (!file.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", file.type_name()));
  for (const auto& [key, value] : file.items()) {
    if (key != "CarTechSO" && key != "CarTuningSO") {
      throw std::invalid_argument(fmt::format("{}: not a record of a car", key));
    }
  }
  CarRecords records;
  ReadPart(file, "CarTechSO", records.Tech);
  ReadPart(file, "CarTuningSO", records.Tuning);
  CheckTables(records.Tech);
  CheckOptions(records.Tuning);
  return records;
}

}  // namespace game
