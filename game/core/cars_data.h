#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

// One owned car.
struct PurchasedCar {
  std::string carName;  // catalogue name
  std::vector<int> purchasedSpoilers;  // never filled; carried because stored records have it

  bool operator==(const PurchasedCar&) const = default;
};

// The owned cars, in the order they were added.
struct CarsData {
  std::vector<PurchasedCar> cars;

  bool operator==(const CarsData&) const = default;
};

void to_json(nlohmann::json& out, const PurchasedCar& car);
// Missing or null purchasedSpoilers are empty. Throws std::invalid_argument, naming the member, when
// the name is missing or the entry or a member is of another type.
void from_json(const nlohmann::json& in, PurchasedCar& car);
void to_json(nlohmann::json& out, const CarsData& data);
// A missing or null list is empty. Throws std::invalid_argument when the record or any entry
// cannot be read.
void from_json(const nlohmann::json& in, CarsData& data);

}  // namespace game
