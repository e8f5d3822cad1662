/*
 * Adds players as separate worlds that share one room service, backend and lockstep, each on its
 * own data folder, and removes them all again.
 */
#include "support/players_fixture.h"

#include "app/content.h"
#include "services/http/web_addresses.h"
#include "scenes/start_scene.h"

namespace testing_support {

engine::World& PlayersTest::AddPlayer(const std::string& nickname) {
  auto& player = *players_.emplace_back(std::make_unique<Player>());
  engine::WorldOptions options;
  options.dataDir = player.dataDir.Path();
  options.name = nickname;
  // The player is already in the list here, so the first gets seed 1 and the second seed 2.
  options.seed = players_.size();
  player.world = std::make_unique<engine::World>(options);
  engine::World& world = *player.world;
  const engine::World::Scope scope(world);
  app::InstallContent(world);
  // No test reaches the outside world: a test that wants a version document serves one.
  services::WebAddresses::Of(world) = {};
  services::RoomClient::Install(world, service_);
  services::LocalBackendClient::Install(world, backend_);
  lockstep_.Add(world);
  services::Storage::Of(world).Prefs().SetString("username", nickname);
  world.Scenes().LoadScene(scenes::kStart);
  world.Step(kFrame);
  return world;
}

void PlayersTest::RemovePlayers() {
  // The lockstep has to let go of each world before clear() destroys it.
  for (const auto& player : players_) lockstep_.Remove(*player->world);
  players_.clear();
}

}  // namespace testing_support
