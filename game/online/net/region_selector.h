#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
}

namespace game {

// Puts the player's server choice into the room client's settings before anything in the menu
// connects: a random pick on the first start, the remembered one on every later load of the scene.
// A new choice drops the connection and reloads the scene, so everything reconnects with it.
class RegionSelector : public services::RoomCallbacks {
 public:
  struct ServerConfig {
    std::string AppId;
    std::string Region;
  };

  static constexpr const char* ServerKeyPref = "ServerKey";
  static constexpr const char* RegionPref = "Region";
  static constexpr double ReloadDelay = 2.0;

  void SetServer(const std::string& serverKey);
  void SetRegion(const std::string& regionCode);
  void ReloadScene();

  // By server key; the application ids come from the shipped realtime settings.
  std::map<std::string, ServerConfig> serverConfigs;
  // Code and display name, in the order a region control lists them.
  const std::vector<std::pair<std::string, std::string>> regionCodes{
      {"eu", "Europe"}, {"us", "United States"}, {"asia", "Asia"},     {"jp", "Japan"},   {"au", "Australia"},
      {"sa", "South America"}, {"kr", "Korea"}, {"in", "India"}, {"ru", "Russia"}, {"za", "South Africa"}};
  std::string region;
  engine::Ref<engine::Object> loader;

 protected:
  void OnCreate() override;

 private:
  void ApplyDefaultServer();
  // Into the room client's settings.
  void ApplyServer(const ServerConfig& config);
  // Into the preferences, saved at once.
  void StoreServer(const std::string& serverKey, const ServerConfig& config);
  void DisconnectAndReload();
};

}  // namespace game
