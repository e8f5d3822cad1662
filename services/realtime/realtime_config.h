#pragma once

#include <string>
#include <vector>

namespace services {

// The room service's configured values (data/realtime.json): a client's connection settings as
// shipped, the two server choices (an application id and the region it is fixed to), the
// application version, the regions that exist and the one a client without a fixed region lands in.
struct RealtimeConfig {
  struct App {
    std::string key;  // "server1", "server2"
    std::string appId;
    std::string region;
  };

  std::string appVersion;
  std::string appId;  // the shipped settings
  std::string fixedRegion;
  bool useNameServer = true;
  std::vector<App> apps;
  std::vector<std::string> regions;
  std::string bestRegion;
  // The chat service's application beside the rooms'.
  std::string chatAppId;
  std::string chatAppVersion;

  [[nodiscard]] const App* FindApp(const std::string& id) const;
  [[nodiscard]] bool HasRegion(const std::string& region) const;

  // Throws std::runtime_error when the shipped file is missing or malformed: the game cannot go
  // online without it.
  static RealtimeConfig Load();
};

}  // namespace services
