#include "game/core/tuning_save_data.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/global_game_constants.h"

namespace game {

using nlohmann::json;

TuningSaveData::TuningSaveData() { InitializeCarsTuningData(); }

void TuningSaveData::CheckCarsTuningData() {
  if (CarsTuningData.empty()) InitializeCarsTuningData();
  CheckToAddNewCars();
  ReplaceOldSaveData();
}

void TuningSaveData::InitializeCarsTuningData() {
  CarsTuningData.clear();
  for (const std::string_view name : GlobalGameConstants::CarNames) CarsTuningData.emplace(name, CarTuningData{});
}

void TuningSaveData::CheckToAddNewCars() {
  for (const std::string_view name : GlobalGameConstants::CarNames) {
    if (!CarsTuningData.contains(name)) CarsTuningData.emplace(name, CarTuningData{});
  }
}

void TuningSaveData::ReplaceOldSaveData() {
  const std::size_t n = std::min(WheelForms.size(), CarTuningData::OptionCount);
  if (n < 2) return;

  struct Family {
    const std::vector<bool>& account;
    std::vector<bool> CarTuningData::*car;
  };
  const std::array<Family, 6> families = {{
      {WheelForms, &CarTuningData::WheelForms},
      {Antennas, &CarTuningData::Antennas},
      {Spoilers, &CarTuningData::Spoilers},
      {Stickers, &CarTuningData::Stickers},
      {Flashlights, &CarTuningData::Flashlights},
      {Honks, &CarTuningData::Honks},
  }};
  // Every array is bounded by its own length: a short one in an old record must not sink the load.
  for (std::size_t i = 1; i < n; ++i) {
    for (const Family& family : families) {
      if (i >= family.account.size() || !family.account[i]) continue;
      for (const std::string_view name : GlobalGameConstants::CarNames) {
        if (name.empty()) continue;
        const auto entry = CarsTuningData.find(name);
        if (entry == CarsTuningData.end()) continue;
        std::vector<bool>& flags = entry->second.*family.car;
        if (i < flags.size()) flags[i] = true;
      }
    }
  }
}

TuningSaveData ReadTuningSaveData(const json& stored, std::vector<UnreadableCarEntry>& unreadableCars) {
  if (!stored.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", stored.type_name()));
  TuningSaveData data;
  // Kept at their stored length: the migration reads as far as the old record reached.
  ReadOwnedFlags(stored, "WheelForms", data.WheelForms, 0);
  ReadOwnedFlags(stored, "Antennas", data.Antennas, 0);
  ReadOwnedFlags(stored, "Spoilers", data.Spoilers, 0);
  ReadOwnedFlags(stored, "Flashlights", data.Flashlights, 0);
  ReadOwnedFlags(stored, "Honks", data.Honks, 0);
  ReadOwnedFlags(stored, "Stickers", data.Stickers, 0);

  const auto cars = stored.find("CarsTuningData");
  if (cars == stored.end() || cars->is_null()) return data;
  if (!cars->is_object()) {
    throw std::invalid_argument(fmt::format("CarsTuningData: expected an object, found {}", cars->type_name()));
  }
  data.CarsTuningData.clear();
  for (const auto& [name, entry] : cars->items()) {
    CarTuningData car;
    if (entry.is_null()) {  // an entry without data is simply a missing one
      data.CarsTuningData.insert_or_assign(name, std::move(car));
      continue;
    }
    try {
      from_json(entry, car);
    } catch (const std::exception& error) {
      unreadableCars.push_back({name, error.what()});
      car = CarTuningData{};
    }
    data.CarsTuningData.insert_or_assign(name, std::move(car));
  }
  return data;
}

void to_json(json& out, const TuningSaveData& data) {
  json cars = json::object();
  for (const auto& [name, car] : data.CarsTuningData) cars[name] = car;
  out = json{
      {"WheelForms", data.WheelForms},   {"Antennas", data.Antennas},   {"Spoilers", data.Spoilers},
      {"Flashlights", data.Flashlights}, {"Honks", data.Honks},         {"Stickers", data.Stickers},
      {"CarsTuningData", std::move(cars)},
  };
}

void from_json(const json& in, TuningSaveData& data) {
  std::vector<UnreadableCarEntry> ignored;
  data = ReadTuningSaveData(in, ignored);
}

}  // namespace game
