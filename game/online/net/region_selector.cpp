/*
 * Turns a server key into the room client's application id and region, and remembers the choice.
 * On creation the known servers are matched with the applications in the realtime settings; then
 * the stored key is applied, or a random one when none is usable. A later pick writes the client's
 * settings and the preferences first and only then disconnects and schedules the scene reload,
 * because the reloaded scene's OnCreate starts from the stored server key.
 */
#include "game/online/net/region_selector.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/realtime_config.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace game {
namespace {

// The two choices: which application each one is lives in the shipped realtime settings.
constexpr std::pair<const char*, const char*> kServerRegions[] = {{"server1", "ru"}, {"server2", "eu"}};

services::Preferences& Prefs(engine::World& world) { return services::Storage::Of(world).Prefs(); }

std::string ServerLine(const char* what, const std::string& serverKey, const std::string& regionCode) {
  return fmt::format("{}{} -> region {}", what, serverKey, regionCode);
}

}  // namespace

void RegionSelector::OnCreate() {
  services::RoomClient& client = services::RoomClient::Of(GetWorld());
  // The configuration of the client's own service wins; the settings are loaded afresh only when
  // the client has no service.
  const services::RealtimeConfig config =
      client.Service() != nullptr ? client.Service()->Config() : services::RealtimeConfig::Load();
  for (const auto& [key, regionCode] : kServerRegions) {
    const auto app = std::find_if(config.apps.begin(), config.apps.end(),
                                  [key = key](const services::RealtimeConfig::App& each) { return each.key == key; });
    if (app == config.apps.end()) {
      engine::LogError(fmt::format("[RegionSelector] The realtime settings have no application for {}", key));
      // A missing application costs only its own entry; the other server can still be chosen.
      continue;
    }
    serverConfigs[key] = ServerConfig{app->appId, regionCode};
  }

  services::Preferences& prefs = Prefs(GetWorld());
  if (!prefs.HasKey(ServerKeyPref)) {
    ApplyDefaultServer();
    return;
  }
  const std::string serverKey = prefs.GetString(ServerKeyPref);
  const auto found = serverConfigs.find(serverKey);
  if (found == serverConfigs.end()) {
    // A key this build does not know (an older build's, or a damaged store) would leave the
    // player on the shipped settings for good: choose again as on a first start.
    const auto stored = prefs.Describe(ServerKeyPref);
    engine::LogWarning(fmt::format("[RegionSelector] The stored {} ({}) is not a known server; choosing as on a first start",
                                   ServerKeyPref, stored.value_or("unreadable")));
    ApplyDefaultServer();
    return;
  }
  // The stored "Region" stays as it is: a region picked on its own is still what the menu shows.
  ApplyServer(found->second);
  engine::LogInfo(ServerLine("Re-applied saved server: ", found->first, found->second.Region));
}

void RegionSelector::ApplyDefaultServer() {
  // A draw of 0.3 gives server1 and 0.7 gives server2. The other key is not tried in its place, so
  // if the drawn one has no application, the client's settings and the preferences stay untouched.
  const std::string serverKey = GetWorld().GetRandom().Value() < 0.5f ? "server1" : "server2";
  const auto found = serverConfigs.find(serverKey);
  if (found == serverConfigs.end()) return;  // said when the choices were read
  ApplyServer(found->second);
  StoreServer(serverKey, found->second);
  engine::LogInfo(ServerLine("Default random server applied: ", serverKey, found->second.Region));
}

// An unknown key is refused before anything is written, so the settings, the stored choice and the
// connection stay as they were.
void RegionSelector::SetServer(const std::string& serverKey) {
  const auto found = serverConfigs.find(serverKey);
  if (found == serverConfigs.end()) {
    engine::LogError("Invalid server key: " + serverKey);
    return;
  }
  ApplyServer(found->second);
  StoreServer(serverKey, found->second);
  engine::LogInfo(ServerLine("Selected server: ", serverKey, found->second.Region));
  DisconnectAndReload();
}

void RegionSelector::SetRegion(const std::string& regionCode) {
  // The code must match an entry exactly: "eu" passes, "EU" is refused.
  const auto found = std::find_if(regionCodes.begin(), regionCodes.end(),
                                  [&](const auto& entry) { return entry.first == regionCode; });
  if (found == regionCodes.end()) {
    engine::LogError("Invalid region code!");
    return;
  }
  services::RoomClient::Of(GetWorld()).GetSettings().fixedRegion = regionCode;
  region = regionCode;
  engine::LogInfo("Selected region: " + found->second);
  Prefs(GetWorld()).SetString(RegionPref, regionCode);
  DisconnectAndReload();
}

void RegionSelector::ReloadScene() {
  engine::SceneManager& scenes = GetWorld().Scenes();
  scenes.LoadScene(scenes.ActiveSceneName());
}

// Application and region belong to one server entry, so they are set together. Only the settings
// change here; dropping an open connection is left to DisconnectAndReload.
void RegionSelector::ApplyServer(const ServerConfig& config) {
  services::RoomClient::Settings& settings = services::RoomClient::Of(GetWorld()).GetSettings();
  settings.appId = config.AppId;
  settings.fixedRegion = config.Region;
  settings.useNameServer = true;
}

void RegionSelector::StoreServer(const std::string& serverKey, const ServerConfig& config) {
  services::Preferences& prefs = Prefs(GetWorld());
  prefs.SetString(ServerKeyPref, serverKey);
  // The server's own region replaces one picked earlier through SetRegion.
  prefs.SetString(RegionPref, config.Region);
  prefs.Save();
}

// Both setters call this last, with the new choice already written. The loader object, if set, is
// shown during the 2 s before the reload.
void RegionSelector::DisconnectAndReload() {
  services::RoomClient::Of(GetWorld()).Disconnect();
  if (loader) loader->SetActive(true);
  Invoke("ReloadScene", ReloadDelay, [this] { ReloadScene(); });
}

}  // namespace game
