#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "services/backend/local_backend_client.h"
#include "services/backend/local_backend_service.h"
#include "services/realtime/local_room_service.h"
#include "services/storage/storage.h"
#include "support/world_fixture.h"

namespace testing_support {

// A device with the game installed but not started: tests may seed its stores, then Boot().
class GameTest : public ::testing::Test {
 protected:
  GameTest();

  // Loads the start scene and runs its first frame.
  void Boot();
  // The profile of a player who has been through the first-run form ("Tester", US, English):
  // the start scene then goes straight on to the garage.
  void RegisterPlayer();
  // Steps until the garage scene "Main" is active.
  void WaitForMain();
  // The app is killed and started again on the same data folder.
  void Restart(bool quitFirst);

  engine::World& world() { return *world_; }
  services::Storage& storage() { return services::Storage::Of(*world_); }
  // The process's room service; it moves only when ticked.
  services::LocalRoomService& rooms() { return rooms_; }
  // The process's backend, fresh per test; its file is in the device's data folder.
  services::LocalBackendService& backend() { return backend_; }
  services::LocalBackendClient& backendClient() {
    return dynamic_cast<services::LocalBackendClient&>(services::BackendClient::Of(*world_));
  }
  void Frames(int count = 1) { world_->StepFrames(count); }
  void Seconds(double seconds) { world_->StepSeconds(seconds); }
  void Load(const std::string& scene);
  [[nodiscard]] std::size_t LogCount(const std::string& text) { return world_->GetLog().Count(text); }

  [[nodiscard]] std::filesystem::path SaveFilePath() const;
  // A save record as it stands on disk, not as the game holds it.
  [[nodiscard]] std::optional<nlohmann::json> RecordOnDisk(const std::string& key) const;
  // The app starts, after a kill, on a save file holding exactly this text.
  void BootOnSaveFile(const std::string& text);
  // The copies of one save record kept aside because they could not be read.
  [[nodiscard]] std::vector<std::filesystem::path> KeptAsideRecords(const std::string& key) const;

 private:
  void MakeWorld();

  TempDir dataDir_;
  // Made before the world and gone after it: the world's room client points at it.
  services::LocalRoomService rooms_;
  services::LocalBackendService backend_;
  std::unique_ptr<engine::World::Scope> scope_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
