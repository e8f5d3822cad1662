/*
 * Converts the owned-car list to and from JSON. The list reader hands each array entry to the
 * PurchasedCar reader, whose error names the bad member, and rethrows that error with the entry's
 * index in front. Both readers clear their vector before filling it, so a reused object keeps no
 * old entries.
 */
#include "game/core/cars_data.h"

#include <cstddef>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/stored_values.h"

namespace game {

using nlohmann::json;

void to_json(json& out, const PurchasedCar& car) {
  out = json{{"carName", car.carName}, {"purchasedSpoilers", car.purchasedSpoilers}};
}

void from_json(const json& in, PurchasedCar& car) {
  if (!in.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", in.type_name()));
  const auto name = in.find("carName");
  // The name is the one required member: a car without it makes the whole list fail to read.
  if (name == in.end() || !name->is_string()) throw std::invalid_argument("carName: expected a string");
  car.carName = name->get<std::string>();
  car.purchasedSpoilers.clear();
  const auto spoilers = in.find("purchasedSpoilers");
  if (spoilers == in.end() || spoilers->is_null()) return;
  if (!spoilers->is_array()) throw std::invalid_argument("purchasedSpoilers: expected an array of whole numbers");
  for (const json& spoiler : *spoilers) {
    const std::optional<int> index = StoredInt(spoiler);
    if (!index) {
      throw std::invalid_argument(fmt::format("purchasedSpoilers: expected a whole number, found {}", spoiler.dump()));
    }
    car.purchasedSpoilers.push_back(*index);
  }
}

void to_json(json& out, const CarsData& data) { out = json{{"cars", data.cars}}; }

void from_json(const json& in, CarsData& data) {
  if (!in.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", in.type_name()));
  // Cleared before the early return below, so a missing or null list empties data instead of
  // leaving the previous cars in it.
  data.cars.clear();
  const auto cars = in.find("cars");
  if (cars == in.end() || cars->is_null()) return;
  if (!cars->is_array()) throw std::invalid_argument(fmt::format("cars: expected an array, found {}", cars->type_name()));
  for (std::size_t i = 0; i < cars->size(); ++i) {
    try {
      data.cars.push_back((*cars)[i].get<PurchasedCar>());
    } catch (const std::exception& error) {
      // A second entry without a name reports "cars[1]: carName: expected a string".
      throw std::invalid_argument(fmt::format("cars[{}]: {}", i, error.what()));
    }
  }
}

}  // namespace game
