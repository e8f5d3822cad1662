/*
 * Builds a world on the test's data folder and takes it through boot, restart and save-file
 * checks. The constructor only makes the world, so a test can seed storage before Boot() loads the
 * first scene. Restart() replaces the world and boots again, while the folder, the room service
 * and the backend are members that outlive it and carry state across.
 */
#include "support/game_fixture.h"

#include <fstream>

#include "app/content.h"
#include "services/http/web_addresses.h"
#include "scenes/start_scene.h"
#include "services/realtime/room_client.h"

namespace testing_support {

namespace {

services::LocalBackendService::Options FastBackend() {
  services::LocalBackendService::Options options;
  options.passwordHashing = services::PasswordHashLimits::Minimum();
  return options;
}

}  // namespace

GameTest::GameTest() : rooms_(app::RoomServiceOptions({})), backend_(FastBackend()) { MakeWorld(); }

void GameTest::MakeWorld() {
  // The scope refers to the old world, so it goes first; on the first call both are null.
  scope_.reset();
  world_.reset();
  engine::WorldOptions options;
  options.dataDir = dataDir_.Path();
  world_ = std::make_unique<engine::World>(options);
  scope_ = std::make_unique<engine::World::Scope>(*world_);
  app::InstallContent(*world_);
  // No test reaches the outside world: a test that wants a version document serves one.
  services::WebAddresses::Of(*world_) = {};
  services::RoomClient::Install(*world_, rooms_);
  services::LocalBackendClient::Install(*world_, backend_);
}

void GameTest::Boot() { Load(scenes::kStart); }

void GameTest::RegisterPlayer() {
  storage().Prefs().SetString("username", "Tester");
  storage().Prefs().SetString("country", "US");
  storage().Prefs().SetString("language", "EN");
}

void GameTest::WaitForMain() {
  for (int frame = 0; frame < 600 && world_->Scenes().ActiveSceneName() != "Main"; ++frame) Frames();
  ASSERT_EQ(world_->Scenes().ActiveSceneName(), "Main");
}

void GameTest::Load(const std::string& scene) {
  // ASSERT_TRUE returns from Load() alone: on failure the step is skipped, but the calling test
  // runs on.
  ASSERT_TRUE(world_->Scenes().LoadScene(scene));
  world_->Step();
}

void GameTest::Restart(bool quitFirst) {
  if (quitFirst) world_->Quit();
  MakeWorld();
  Boot();
}

std::filesystem::path GameTest::SaveFilePath() const { return world_->DataDir() / services::Storage::kSaveFile; }

std::optional<nlohmann::json> GameTest::RecordOnDisk(const std::string& key) const {
  return services::SaveFile(SaveFilePath()).LoadRaw(key);
}

void GameTest::BootOnSaveFile(const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the new world starts; binary mode keeps line endings as given.
  std::ofstream(SaveFilePath(), std::ios::binary) << text;
  Restart(false);
}

std::vector<std::filesystem::path> GameTest::KeptAsideRecords(const std::string& key) const {
  const std::string prefix = "save." + key + ".unreadable-";
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(world_->DataDir())) {
    if (entry.path().filename().string().starts_with(prefix)) kept.push_back(entry.path());
  }
  return kept;
}

}  // namespace testing_support
