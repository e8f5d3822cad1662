#include "support/game_fixture.h"

#include "app/content.h"
#include "scenes/start_scene.h"

namespace testing_support {

GameTest::GameTest() { MakeWorld(); }

void GameTest::MakeWorld() {
  scope_.reset();
  world_.reset();
  engine::WorldOptions options;
  options.dataDir = dataDir_.Path();
  world_ = std::make_unique<engine::World>(options);
  scope_ = std::make_unique<engine::World::Scope>(*world_);
  app::InstallContent(*world_);
}

void GameTest::Boot() { Load(scenes::kStart); }

void GameTest::Load(const std::string& scene) {
  ASSERT_TRUE(world_->Scenes().LoadScene(scene));
  world_->Step();
}

void GameTest::Restart(bool quitFirst) {
  if (quitFirst) world_->Quit();
  MakeWorld();
  Boot();
}

}  // namespace testing_support
