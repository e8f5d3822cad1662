#pragma once

#include <optional>
#include <string>

namespace services {

// The analytics services' configured keys (data/analytics.json): credentials, handed to the
// clients and never logged.
struct AnalyticsConfig {
  static constexpr const char* kFile = "analytics.json";

  std::string productApiKey;  // a GUID
  std::string eventGameKey;   // 32 hexadecimal digits
  std::string eventSecretKey;  // 40 hexadecimal digits

  // None, with an error in the log that names the file but none of its values, when the file is
  // missing or malformed.
  [[nodiscard]] static std::optional<AnalyticsConfig> Load();
};

}  // namespace services
