#include "game/core/tuning_save_data.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/global_game_constants.h"

namespace game {

using nlohmann::json;

TuningSaveData::TuningSaveData() { InitializeCarsTuningData(); }

void TuningSaveData::CheckCarsTuningData() {
  if (CarsTuningData.empty() && OtherCarsTuningData.empty()) InitializeCarsTuningData();
  CheckToAddNewCars();
  ReplaceOldSaveData();
}

void TuningSaveData::InitializeCarsTuningData() {
  CarsTuningData.clear();
  OtherCarsTuningData.clear();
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

namespace {

// carOrder, when given, holds the names of the stored map in their stored order; otherwise the
// entries outside the catalogue come in the order of the parsed object.
TuningSaveData Read(const json& stored, const std::vector<std::string>* carOrder,
                    std::vector<UnreadableCarEntry>& unreadableCars) {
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
    if (!GlobalGameConstants::IsCatalogueCar(name)) {
      if (carOrder == nullptr) data.OtherCarsTuningData.push_back({name, entry.dump()});
      continue;
    }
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
  if (carOrder != nullptr) {
    // A name stored twice holds the value the parser kept, at its first place.
    std::unordered_set<std::string_view> carried;
    for (const std::string& name : *carOrder) {
      if (GlobalGameConstants::IsCatalogueCar(name) || !carried.insert(name).second) continue;
      if (const auto entry = cars->find(name); entry != cars->end()) {
        data.OtherCarsTuningData.push_back({name, entry->dump()});
      }
    }
  }
  return data;
}

// Notes the names of the stored car map in their stored order and reads past everything else. A
// plain pass: the parser's callback form rescans each object as it closes, which a map of many
// thousand names turns quadratic.
class CarOrderReader final : public json::json_sax_t {
 public:
  explicit CarOrderReader(std::vector<std::string>& names) : names_(names) {}

  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(json::number_integer_t /*value*/) override { return true; }
  bool number_unsigned(json::number_unsigned_t /*value*/) override { return true; }
  bool number_float(json::number_float_t /*value*/, const json::string_t& /*text*/) override { return true; }
  bool string(json::string_t& /*value*/) override { return true; }
  bool binary(json::binary_t& /*value*/) override { return true; }
  bool start_object(std::size_t /*elements*/) override {
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t /*elements*/) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(json::string_t& name) override {
    if (depth_ == 1) {
      inCars_ = name == "CarsTuningData";
    } else if (depth_ == 2 && inCars_) {
      names_.push_back(name);
    }
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

 private:
  std::vector<std::string>& names_;
  int depth_ = 0;
  bool inCars_ = false;
};

void AppendMember(std::string& text, std::string_view name, std::string_view value) {
  text += json(name).dump();
  text += ": ";
  text += value;
}

}  // namespace

TuningSaveData ReadTuningSaveData(const json& stored, std::vector<UnreadableCarEntry>& unreadableCars) {
  return Read(stored, nullptr, unreadableCars);
}

TuningSaveData ReadTuningSaveDataText(std::string_view storedText, std::vector<UnreadableCarEntry>& unreadableCars) {
  // The parsed object keeps no member order, so a first pass notes the map's names as they stand.
  std::vector<std::string> carOrder;
  CarOrderReader reader(carOrder);
  json::sax_parse(storedText, &reader);
  return Read(json::parse(storedText), &carOrder, unreadableCars);
}

std::string TuningSaveDataText(const TuningSaveData& data) {
  std::string cars;
  std::unordered_set<std::string_view> written;
  written.reserve(GlobalGameConstants::CarNames.size() + data.OtherCarsTuningData.size());
  const auto add = [&](std::string_view name, std::string_view entry) {
    cars += cars.empty() ? "\n" : ",\n";
    AppendMember(cars, name, entry);
  };
  for (const std::string_view name : GlobalGameConstants::CarNames) {
    const auto car = data.CarsTuningData.find(name);
    if (car == data.CarsTuningData.end()) continue;
    written.insert(car->first);
    add(name, json(car->second).dump());
  }
  for (const StoredCarTuningEntry& stored : data.OtherCarsTuningData) {
    if (!written.insert(stored.carName).second) continue;
    // An entry the game holds itself is newer than the one it was stored with.
    const auto live = data.CarsTuningData.find(stored.carName);
    add(stored.carName, live != data.CarsTuningData.end() ? json(live->second).dump() : stored.text);
  }
  for (const auto& [name, car] : data.CarsTuningData) {
    if (!written.contains(name)) add(name, json(car).dump());
  }

  std::string text = "{";
  AppendMember(text, "WheelForms", json(data.WheelForms).dump());
  text += ", ";
  AppendMember(text, "Antennas", json(data.Antennas).dump());
  text += ", ";
  AppendMember(text, "Spoilers", json(data.Spoilers).dump());
  text += ", ";
  AppendMember(text, "Flashlights", json(data.Flashlights).dump());
  text += ", ";
  AppendMember(text, "Honks", json(data.Honks).dump());
  text += ", ";
  AppendMember(text, "Stickers", json(data.Stickers).dump());
  text += ",\n";
  AppendMember(text, "CarsTuningData", "{");
  text += cars;
  text += cars.empty() ? "}}" : "\n}}";
  return text;
}

void to_json(json& out, const TuningSaveData& data) { out = json::parse(TuningSaveDataText(data)); }

void from_json(const json& in, TuningSaveData& data) {
  std::vector<UnreadableCarEntry> ignored;
  data = ReadTuningSaveData(in, ignored);
}

}  // namespace game
