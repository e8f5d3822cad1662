/*
 * Converts a car's tuning record to and from JSON. Reading overlays the stored members on the
 * values already in the target: ReadOwnedFlags handles the option families and ReadLevel the
 * upgrade levels, both leaving their target alone when StoredMember finds nothing. The member
 * names must be the same in to_json and from_json, or a saved value is silently ignored on the
 * next load.
 */
#include "game/core/car_tuning_data.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/stored_values.h"

namespace game {

namespace {

using nlohmann::json;

void ReadLevel(const json& record, std::string_view name, int& level) {
  const json* stored = StoredMember(record, name);
  if (stored == nullptr) return;
  const std::optional<int> storedLevel = StoredInt(*stored);
  if (!storedLevel) {
    throw std::invalid_argument(fmt::format("{}: expected a whole number, found {}", name, stored->dump()));
  }
  level = *storedLevel;
}

}  // namespace

// A count of 3 gives {true, false, false}; the check keeps a count of 0 from writing into an empty
// vector.
std::vector<bool> CarTuningData::StockOnly(std::size_t count) {
  std::vector<bool> flags(count, false);
  if (count > 0) flags[0] = true;
  return flags;
}

void ReadOwnedFlags(const json& record, std::string_view name, std::vector<bool>& flags, std::size_t minimumLength) {
  const json* stored = StoredMember(record, name);
  if (stored == nullptr) return;
  if (!stored->is_array()) {
    throw std::invalid_argument(fmt::format("{}: expected an array of true and false, found {}", name, stored->type_name()));
  }
  // Flags are gathered in a local vector, so a bad entry halfway through throws with the caller's
  // flags still unchanged.
  std::vector<bool> read;
  read.reserve(stored->size());
  for (const json& flag : *stored) {
    if (!flag.is_boolean()) {
      throw std::invalid_argument(fmt::format("{}: expected true or false, found {}", name, flag.dump()));
    }
    read.push_back(flag.get<bool>());
  }
  // Filled up as a fresh record would be: only the stock option owned.
  for (std::size_t i = read.size(); i < minimumLength; ++i) read.push_back(i == 0);
  // With a minimumLength of 4, a stored [true, true] ends as {true, true, false, false}, and an
  // empty array as {true, false, false, false}. A longer array keeps its extra flags.
  flags = std::move(read);
}

void to_json(json& out, const CarTuningData& data) {
  out = json{
      {"WheelForms", data.WheelForms},
      {"Antennas", data.Antennas},
      {"Spoilers", data.Spoilers},
      {"Signals", data.Signals},
      {"Flashlights", data.Flashlights},
      {"Honks", data.Honks},
      {"Stickers", data.Stickers},
      {"SpeedLevel", data.SpeedLevel},
      {"AccelerationLevel", data.AccelerationLevel},
      {"BreakLevel", data.BreakLevel},
      {"ControlLevel", data.ControlLevel},
      {"NosLevel", data.NosLevel},
  };
}

void from_json(const json& in, CarTuningData& data) {
  if (!in.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", in.type_name()));
  constexpr std::size_t n = CarTuningData::OptionCount;
  // Members are read straight into data one after another, so when a later one throws, the earlier
  // ones have already been replaced.
  ReadOwnedFlags(in, "WheelForms", data.WheelForms, n);
  ReadOwnedFlags(in, "Antennas", data.Antennas, n);
  ReadOwnedFlags(in, "Spoilers", data.Spoilers, n);
  ReadOwnedFlags(in, "Signals", data.Signals, n);
  ReadOwnedFlags(in, "Flashlights", data.Flashlights, n);
  ReadOwnedFlags(in, "Honks", data.Honks, n);
  ReadOwnedFlags(in, "Stickers", data.Stickers, n);
  ReadLevel(in, "SpeedLevel", data.SpeedLevel);
  ReadLevel(in, "AccelerationLevel", data.AccelerationLevel);
  ReadLevel(in, "BreakLevel", data.BreakLevel);
  ReadLevel(in, "ControlLevel", data.ControlLevel);
  ReadLevel(in, "NosLevel", data.NosLevel);
}

}  // namespace game
