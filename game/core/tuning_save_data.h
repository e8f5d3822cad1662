#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/car_tuning_data.h"

namespace game {

// The tuning save record: every catalogue car's owned options and upgrade levels, plus the
// account-wide ownership flags of older versions, folded into every car at each load.
struct TuningSaveData {
  static constexpr std::size_t AccountOptionCount = 32;

  TuningSaveData();

  // Older account-wide flags: read only by ReplaceOldSaveData, never written by the game.
  std::vector<bool> WheelForms = CarTuningData::StockOnly(AccountOptionCount);
  std::vector<bool> Antennas = CarTuningData::StockOnly(AccountOptionCount);
  std::vector<bool> Spoilers = CarTuningData::StockOnly(AccountOptionCount);
  std::vector<bool> Flashlights = CarTuningData::StockOnly(AccountOptionCount);
  std::vector<bool> Honks = CarTuningData::StockOnly(AccountOptionCount);
  std::vector<bool> Stickers = CarTuningData::StockOnly(AccountOptionCount);
  // By catalogue name. Names that are not in the catalogue are carried along untouched.
  std::map<std::string, CarTuningData, std::less<>> CarsTuningData;

  // The repair and migration run after every load.
  void CheckCarsTuningData();
  // A fresh entry for every catalogue name, and nothing else.
  void InitializeCarsTuningData();
  // A fresh entry for every catalogue name the map lacks.
  void CheckToAddNewCars();
  // Grants every catalogue car the options its account-wide flags own (indices 1 to 15, the
  // families walked up to the length of the account-wide wheel forms). Flags are only ever set.
  void ReplaceOldSaveData();

  bool operator==(const TuningSaveData&) const = default;
};

// A car entry of a stored record that could not be read; it was replaced by a fresh one.
struct UnreadableCarEntry {
  std::string carName;
  std::string reason;
};

// The stored record as the game reads it: a missing or null member keeps its fresh value, a car
// entry that cannot be read becomes a fresh one (listed in unreadableCars). Throws
// std::invalid_argument when the record itself or one of its account-wide members cannot be read.
TuningSaveData ReadTuningSaveData(const nlohmann::json& stored, std::vector<UnreadableCarEntry>& unreadableCars);

void to_json(nlohmann::json& out, const TuningSaveData& data);
// ReadTuningSaveData, for nlohmann's get<TuningSaveData>().
void from_json(const nlohmann::json& in, TuningSaveData& data);

}  // namespace game
