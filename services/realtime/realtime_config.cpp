/*
 * Reads the service settings from the game data's JSON and answers lookups in them. Load either
 * returns a complete configuration that passed its checks or throws.
 */
#include "services/realtime/realtime_config.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"

namespace services {

const RealtimeConfig::App* RealtimeConfig::FindApp(const std::string& id) const {
  const auto found = std::find_if(apps.begin(), apps.end(), [&](const App& app) { return app.appId == id; });
  // The pointer leads into apps and lasts only while that vector is unchanged.
  return found == apps.end() ? nullptr : &*found;
}

bool RealtimeConfig::HasRegion(const std::string& region) const {
  return std::find(regions.begin(), regions.end(), region) != regions.end();
}

RealtimeConfig RealtimeConfig::Load() {
  const auto path = engine::GameDataPath("realtime.json");
  std::ifstream in(path);
  if (!in) throw std::runtime_error("Game data missing: " + path.string());
  try {
    // A syntax error, an absent key or a wrong type throws here or below; the catch puts the
    // file's path in front of the reason.
    const auto json = nlohmann::json::parse(in);
    RealtimeConfig config;
    config.appVersion = json.at("appVersion").get<std::string>();
    const auto& settings = json.at("settings");
    config.appId = settings.at("appId").get<std::string>();
    config.fixedRegion = settings.at("fixedRegion").get<std::string>();
    config.useNameServer = settings.at("useNameServer").get<bool>();
    for (const auto& app : json.at("apps")) {
      config.apps.push_back({app.at("key").get<std::string>(), app.at("appId").get<std::string>(),
                             app.at("region").get<std::string>()});
    }
    config.regions = json.at("regions").get<std::vector<std::string>>();
    config.bestRegion = json.at("bestRegion").get<std::string>();
    config.chatAppId = json.at("chat").at("appId").get<std::string>();
    config.chatAppVersion = json.at("chat").at("appVersion").get<std::string>();
    // The best region must be a listed one: a client without a fixed region connects to it, and
    // RoomClient::Connect refuses unknown regions.
    if (config.apps.empty() || !config.HasRegion(config.bestRegion)) throw std::runtime_error("no apps or best region");
    // An empty fixed region is valid and means that the best region is used.
    if (!config.fixedRegion.empty() && !config.HasRegion(config.fixedRegion)) throw std::runtime_error("unknown fixed region");
    return config;
  } catch (const std::exception& error) {
    throw std::runtime_error("Game data unreadable: " + path.string() + ": " + error.what());
  }
}

}  // namespace services
