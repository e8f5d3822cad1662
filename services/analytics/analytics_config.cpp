/*
 * Loads the analytics keys from game data as one all-or-nothing step. A caller gets a config whose
 * three keys passed their format checks, or nothing at all.
 */
#include "services/analytics/analytics_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/core/log.h"
#include "services/config_text.h"

namespace services {

std::optional<AnalyticsConfig> AnalyticsConfig::Load() {
  const auto text = engine::ReadGameData(kFile);
  if (!text) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value instead of a throw.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  AnalyticsConfig config;
  // The chain stops at the first failure, so a format check only sees a key that was read. A
  // half-filled config is thrown away below.
  const bool read = ReadConfigString(json, "productApiKey", &config.productApiKey) && IsGuid(config.productApiKey) &&
                    ReadConfigString(json, "eventGameKey", &config.eventGameKey) &&
                    IsHexDigits(config.eventGameKey, 32) &&
                    ReadConfigString(json, "eventSecretKey", &config.eventSecretKey) &&
                    IsHexDigits(config.eventSecretKey, 40);
  if (!read) {
    engine::LogError(std::string("Game data unreadable: ") + kFile +
                     ": expected productApiKey (a GUID), eventGameKey (32 hexadecimal digits) and eventSecretKey (40)");
    return std::nullopt;
  }
  return config;
}

}  // namespace services
