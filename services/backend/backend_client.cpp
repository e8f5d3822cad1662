/*
 * Holds each world's backend client in a world-local slot, which Install fills and the other
 * functions look up.
 */
#include "services/backend/backend_client.h"

#include <stdexcept>

#include "engine/core/world.h"

namespace services {

namespace {

const engine::WorldLocal<std::unique_ptr<BackendClient>> installed;

}  // namespace

BackendClient& BackendClient::Install(engine::World& world, std::unique_ptr<BackendClient> client) {
  auto& slot = installed.Get(world);
  // An earlier client is destroyed here, so references to it must no longer be used.
  slot = std::move(client);
  return *slot;
}

bool BackendClient::IsInstalled(engine::World& world) { return installed.Get(world) != nullptr; }

BackendClient& BackendClient::Of(engine::World& world) {
  auto& slot = installed.Get(world);
  // Install must come before Of or Current.
  if (slot == nullptr) throw std::logic_error("the world has no backend client");
  return *slot;
}

BackendClient& BackendClient::Current() { return Of(engine::World::Current()); }

}  // namespace services
