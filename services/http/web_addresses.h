#pragma once

#include <string>

namespace engine {
class World;
}

namespace services {

// The web addresses the game talks to (data/web.json): the version document, the app store and
// the connectivity probe page. Each device reads them once; the console may point one elsewhere
// for a run before anything asks.
struct WebAddresses {
  static constexpr const char* kFile = "web.json";
  static constexpr const char* kStorePagePath = "/store/apps/details?id=";

  std::string versionConfigUrl;
  std::string storeUrl;
  std::string probeUrl;

  // This device's addresses; empty ones (with an error in the log) when the file cannot be read.
  static WebAddresses& Of(engine::World& world);
  static WebAddresses& Current();

  // The app's own page in the store.
  [[nodiscard]] std::string StorePage(const std::string& packageId) const { return storeUrl + kStorePagePath + packageId; }
};

}  // namespace services
