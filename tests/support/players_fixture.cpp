/*
 * Adds started phones to the lockstep and takes them off before their worlds are destroyed.
 */
#include "support/players_fixture.h"

#include "support/phones.h"

namespace testing_support {

engine::World& PlayersTest::AddPlayer(const std::string& nickname) {
  auto& player = *players_.emplace_back(std::make_unique<Player>());
  // The new entry already counts, so player 1 gets seed 1.
  player.world = StartPhone(player.dataDir.Path(), nickname, players_.size(), service_, backend_);
  lockstep_.Add(*player.world);
  return *player.world;
}

void PlayersTest::RemovePlayers() {
  for (const auto& player : players_) lockstep_.Remove(*player->world);
  players_.clear();
}

}  // namespace testing_support
