/*
 * Reads the web addresses from game data when a world first asks and keeps them for that world.
 * Later calls return the same object by reference, so a change made through it lasts.
 */
#include "services/http/web_addresses.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace services {

namespace {

const engine::WorldLocal<std::optional<WebAddresses>> kAddresses;

WebAddresses Load(engine::World& world) {
  WebAddresses addresses;
  const auto text = engine::ReadGameData(WebAddresses::kFile);
  if (!text) return addresses;
  // With false as the last argument a parse error yields a discarded value instead of an
  // exception; that is no object, so the first read below fails.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  const auto read = [&json](const char* name, std::string& into) {
    if (!json.is_object() || !json.contains(name) || !json.at(name).is_string()) return false;
    into = json.at(name).get<std::string>();
    return true;
  };
  if (!read("versionConfigUrl", addresses.versionConfigUrl) || !read("storeUrl", addresses.storeUrl) ||
      !read("probeUrl", addresses.probeUrl)) {
    engine::LogTo(world, engine::LogLevel::Error,
                  std::string("Game data unreadable: ") + WebAddresses::kFile +
                      ": expected the strings versionConfigUrl, storeUrl and probeUrl");
    // All or nothing: addresses read before the failing one are not handed out.
    return {};
  }
  return addresses;
}

}  // namespace

WebAddresses& WebAddresses::Of(engine::World& world) {
  std::optional<WebAddresses>& addresses = kAddresses.Get(world);
  if (!addresses) addresses = Load(world);
  return *addresses;
}

WebAddresses& WebAddresses::Current() { return Of(engine::World::Current()); }

}  // namespace services
