#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

// One car's owned tuning options and upgrade levels. Index 0 of every option family is the car's
// stock option and is always owned.
struct CarTuningData {
  static constexpr std::size_t OptionCount = 16;
  // The highest upgrade level.
  static constexpr int MaxTechLevel = 3;

  // Only the stock option owned.
  static std::vector<bool> StockOnly(std::size_t count);

  std::vector<bool> WheelForms = StockOnly(OptionCount);
  std::vector<bool> Antennas = StockOnly(OptionCount);
  std::vector<bool> Spoilers = StockOnly(OptionCount);
  // No tuning window reads or writes this family; it is kept because stored records carry it.
  std::vector<bool> Signals = StockOnly(OptionCount);
  std::vector<bool> Flashlights = StockOnly(OptionCount);
  std::vector<bool> Honks = StockOnly(OptionCount);
  std::vector<bool> Stickers = StockOnly(OptionCount);
  int SpeedLevel = 0;
  int AccelerationLevel = 0;
  int BreakLevel = 0;
  int ControlLevel = 0;
  int NosLevel = 0;

  bool operator==(const CarTuningData&) const = default;
};

void to_json(nlohmann::json& out, const CarTuningData& data);
// A member that is missing or null keeps its fresh value, and an option family stored shorter than
// OptionCount is filled up with fresh flags, so readers may index every family up to OptionCount.
// Throws std::invalid_argument, naming the member, when the entry or a member is of another type.
void from_json(const nlohmann::json& in, CarTuningData& data);

// Reads member `name` of `record` as ownership flags. Missing or null leaves `flags` as it is; a
// stored array shorter than `minimumLength` is filled up like StockOnly. Throws
// std::invalid_argument when the member is not an array of booleans.
void ReadOwnedFlags(const nlohmann::json& record, std::string_view name, std::vector<bool>& flags,
                    std::size_t minimumLength);

}  // namespace game
