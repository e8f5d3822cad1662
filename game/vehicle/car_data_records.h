#pragma once

#include <string_view>

#include "game/vehicle/car_tech_so.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

// Both records of one car model, as one file under data/cars/ holds them.
struct CarRecords {
  CarTechSO Tech;
  CarTuningSO Tuning;
};

// The car models' records, read from data/cars/<catalogue name>.json once per world, at the first
// lookup. Records stay put for the world's life, so the pointers may be kept.
class CarDataRecords {
 public:
  // The template spawned when no car name is known.
  static constexpr std::string_view DefaultCarName = "DefaultCar";

  // None, with one warning per name, for a name without a (readable) record.
  static const CarTechSO* Tech(std::string_view carName);
  static const CarTuningSO* Tuning(std::string_view carName);

  // One file's text: {"CarTechSO": {...}, "CarTuningSO": {...}}, both required, with upgrade tables
  // for every level and option lists no longer than a car can own. Throws std::invalid_argument
  // saying what is wrong.
  static CarRecords Parse(std::string_view text);
};

}  // namespace game
