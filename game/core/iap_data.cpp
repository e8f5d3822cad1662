/*
 * Converts the wallet record to and from JSON. SaturatedMoney brings a stored number into int
 * range, and from_json completes a local record before assigning it, so a throw leaves the
 * caller's data untouched.
 */
#include "game/core/iap_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace game {
namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

int SaturatedMoney(const nlohmann::json& money) {
  // Tested first because is_number_integer is also true for unsigned values, and one above the
  // int64 range would come out wrong from the signed branch.
  if (money.is_number_unsigned()) {
    const auto value = money.get<std::uint64_t>();
    return value > static_cast<std::uint64_t>(kIntMax) ? kIntMax : static_cast<int>(value);
  }
  if (money.is_number_integer()) {
    const auto value = money.get<std::int64_t>();
    if (value < kIntMin) return kIntMin;
    if (value > kIntMax) return kIntMax;
    return static_cast<int>(value);
  }
  if (money.is_number_float()) {
    const double value = money.get<double>();
    if (!std::isfinite(value)) throw std::invalid_argument("Money is not a finite number");
    // The bounds come before the cast, since converting an out-of-range double to int is
    // undefined: 1e12 gives kIntMax, while 99.9 is truncated to 99.
    if (value <= kIntMin) return kIntMin;
    if (value >= kIntMax) return kIntMax;
    return static_cast<int>(value);
  }
  throw std::invalid_argument("Money is not a number");
}

}  // namespace

void to_json(nlohmann::json& json, const IAPData& data) {
  json = nlohmann::json{{"Money", data.Money}, {"RemoveAds", data.RemoveAds}};
}

void from_json(const nlohmann::json& json, IAPData& data) {
  IAPData read;
  // Money is required: at throws when the member is missing.
  read.Money = SaturatedMoney(json.at("Money"));
  // Older records may lack the flag.
  if (const auto flag = json.find("RemoveAds"); flag != json.end()) read.RemoveAds = flag->get<bool>();
  data = read;
}

}  // namespace game
