/*
 * Reads the ad service's settings from game data and yields them only if the application key has
 * the expected form.
 */
#include "services/ads/ads_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/core/log.h"
#include "services/config_text.h"

namespace services {

std::optional<AdsConfig> AdsConfig::Load() {
  const auto text = engine::ReadGameData(kFile);
  if (!text) return std::nullopt;
  // The false turns parse exceptions off: malformed text gives a discarded value instead of a
  // throw.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  AdsConfig config;
  if (!ReadConfigString(json, "appKey", &config.appKey) || !IsHexDigits(config.appKey, 48)) {
    engine::LogError(std::string("Game data unreadable: ") + kFile + ": expected appKey of 48 hexadecimal digits");
    return std::nullopt;
  }
  return config;
}

}  // namespace services
