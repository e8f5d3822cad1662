#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/car_tuning_data.h"

namespace game {

// An entry of the stored map under a name outside the catalogue, as it was stored.
struct StoredCarTuningEntry {
  std::string carName;
  std::string text;  // the entry's JSON

  bool operator==(const StoredCarTuningEntry&) const = default;
};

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
  // By catalogue name.
  std::map<std::string, CarTuningData, std::less<>> CarsTuningData;
  // The stored entries under names outside the catalogue, in their stored order. The game never
  // reads them, so they are carried as they were and written back after the catalogue's, however
  // many an old or foreign file holds.
  std::vector<StoredCarTuningEntry> OtherCarsTuningData;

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
// entry that cannot be read becomes a fresh one (listed in unreadableCars), an entry outside the
// catalogue is carried as stored. Throws std::invalid_argument when the record itself or one of
// its account-wide members cannot be read. The entries outside the catalogue come in the order of
// `stored`'s members.
TuningSaveData ReadTuningSaveData(const nlohmann::json& stored, std::vector<UnreadableCarEntry>& unreadableCars);
// The same from the record's text, the entries outside the catalogue in the order the text holds
// them. Throws nlohmann::json::parse_error for a text that is not JSON.
TuningSaveData ReadTuningSaveDataText(std::string_view storedText, std::vector<UnreadableCarEntry>& unreadableCars);

// The record as the game writes it: the catalogue's cars in catalogue order, then the carried
// entries as they were stored, then any other entry the game added, by name.
std::string TuningSaveDataText(const TuningSaveData& data);

// The text above as a value; a JSON object keeps no member order.
void to_json(nlohmann::json& out, const TuningSaveData& data);
// ReadTuningSaveData, for nlohmann's get<TuningSaveData>().
void from_json(const nlohmann::json& in, TuningSaveData& data);

}  // namespace game
