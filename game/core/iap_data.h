#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

// The saved wallet record.
struct IAPData {
  int Money = 1000;
  bool RemoveAds = false;

  bool operator==(const IAPData&) const = default;
};

void to_json(nlohmann::json& json, const IAPData& data);
// Throws when the record cannot be read. A money value beyond int saturates, so the load-time
// clamp still sees which side it was on.
void from_json(const nlohmann::json& json, IAPData& data);

}  // namespace game
