/*
 * Keeps one ad client per world in a world-local slot, filled on first use or by Install.
 */
#include "services/ads/ads_client.h"

#include "engine/core/world.h"
#include "services/ads/local_ads_client.h"

namespace services {

namespace {
const engine::WorldLocal<std::unique_ptr<AdsClient>> installed;
}  // namespace

AdsClient& AdsClient::Of(engine::World& world) {
  auto& slot = installed.Get(world);
  if (slot == nullptr) slot = std::make_unique<LocalAdsClient>(world);
  return *slot;
}

AdsClient& AdsClient::Current() { return Of(engine::World::Current()); }

void AdsClient::Install(engine::World& world, std::unique_ptr<AdsClient> client) {
  // The slot owns its client: installing over an existing one destroys it, and references obtained
  // earlier dangle.
  installed.Get(world) = std::move(client);
}

AdsClient* AdsClient::Find(engine::World& world) { return installed.Get(world).get(); }

}  // namespace services
