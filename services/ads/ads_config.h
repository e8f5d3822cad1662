#pragma once

#include <optional>
#include <string>

namespace services {

// The ad service's configured values (data/ads.json). The application key is a credential: it is
// handed to the client and never logged.
struct AdsConfig {
  static constexpr const char* kFile = "ads.json";

  std::string appKey;  // 48 hexadecimal digits

  // None, with an error in the log that names the file but none of its values, when the file is
  // missing or malformed.
  [[nodiscard]] static std::optional<AdsConfig> Load();
};

}  // namespace services
