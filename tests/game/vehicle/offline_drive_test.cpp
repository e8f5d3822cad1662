/*
 * Drives a car through the text console in the offline city scene and checks both the replies and
 * the car itself. The fixture owns one console writing into a string stream, so a test sends a
 * line with Do, reads the answer as a string, and compares it with the car found in the same
 * world. OpenOfflineCity has to run before Car is used, since the scene the console starts in has
 * no car.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "scenes/offline_mode_scene.h"
#include "services/storage/storage.h"
#include "support/world_fixture.h"
#include "game/vehicle/car_data_records.h"
#include "game/vehicle/car_manager.h"

namespace {

class OfflineDriveTest : public ::testing::Test {
 protected:
  OfflineDriveTest() {
    app::ConsoleOptions options;
    options.dataDir = dataDir_.Path();
    options.echoLog = false;
    console_ = std::make_unique<app::Console>(options, out_);
  }
  // The stream is emptied first, so the result holds the answer to this line alone and not what
  // earlier commands printed.
  std::string Do(const std::string& line) {
    out_.str("");
    console_->Execute(line);
    return out_.str();
  }
  engine::World& World() { return console_->CurrentWorld(); }
  // ASSERT_TRUE leaves only this helper on failure, not the calling test. The short wait runs the
  // frames in which the car appears.
  void OpenOfflineCity() {
    ASSERT_TRUE(World().Scenes().LoadScene(scenes::kOfflineMode));
    Do("wait 0.1");
  }
  engine::vehicle::CarController* Car() { return engine::vehicle::VehicleManager::ActivePlayerVehicle(World()); }

  testing_support::TempDir dataDir_;
  std::ostringstream out_;
  // Declared last so it is destroyed first: the console writes to out_ and is pointed at dataDir_,
  // so both must outlive it.
  std::unique_ptr<app::Console> console_;
};

// A reply that does not begin with the prefix, such as a refusal, gives -1, which fails the lower
// bound on speed. For "speed 21.4" followed by a newline, stod stops at the newline and gives
// 21.4.
double SpeedIn(const std::string& said) {
  const std::string prefix = "speed ";
  if (!said.starts_with(prefix)) return -1;
  return std::stod(said.substr(prefix.size()));
}

TEST_F(OfflineDriveTest, TheSelectedCarDrivesForwardAndSaysItsSpeed) {
  OpenOfflineCity();
  ASSERT_NE(Car(), nullptr);
  EXPECT_EQ(Car()->GetObject().GetComponent<game::CarManager>()->CarData.name, game::CarDataRecords::DefaultCarName)
      << "nothing selected";
  const glm::vec3 start = Car()->GetTransform().Position();

  const std::string said = Do("drive 1 0 3");
  EXPECT_GT(SpeedIn(said), 15) << said;
  EXPECT_NEAR(SpeedIn(said), Car()->Speed(), 0.06);
  const glm::vec3 moved = Car()->GetTransform().Position() - start;
  EXPECT_GT(moved.z, 5);
  EXPECT_NEAR(moved.x, 0, 0.5) << "straight on";

  const std::string braked = Do("drive -1 0 3");
  EXPECT_LT(SpeedIn(braked), SpeedIn(said)) << braked;
}

TEST_F(OfflineDriveTest, SteeringTurnsTheCar) {
  OpenOfflineCity();
  Do("drive 0.6 1 3");
  const glm::vec3 heading = Car()->GetTransform().Forward();
  EXPECT_GT(heading.x, 0.3F) << "turned right";
}

TEST_F(OfflineDriveTest, ThePreferredCarIsTheOneSpawned) {
  World().Scenes().LoadScene(scenes::kOfflineMode);
  {
    const engine::World::Scope scope(World());
    // Written after the scene is loaded but before any time passes, so the choice of car must be
    // read during the wait below.
    services::Storage::Current().Prefs().SetString("selectedCar", "Sprinter Tow");
  }
  Do("wait 0.1");
  ASSERT_NE(Car(), nullptr);
  EXPECT_EQ(Car()->GetObject().GetComponent<game::CarManager>()->CarData.name, "Sprinter Tow");
}

TEST_F(OfflineDriveTest, BadNumbersAndAMissingCarAreRefusedWithoutTimePassing) {
  EXPECT_EQ(Do("drive 1 0 1"), "refused: no car to drive\n") << "the start scene has no car";
  OpenOfflineCity();
  // Taken once the scene is open, so only a refused command could still move the frame count.
  const long frame = World().GetClock().FrameCount();
  const struct {
    const char* line;
    const char* says;
  } refusals[] = {
      {"drive", "refused: usage: drive THROTTLE STEER SECONDS"},
      {"drive 1 0", "refused: usage: drive THROTTLE STEER SECONDS"},
      {"drive 1.5 0 1", "refused: not a throttle (-1 to 1): 1.5"},
      {"drive fast 0 1", "refused: not a throttle (-1 to 1): fast"},
      {"drive 1 -2 1", "refused: not a steer (-1 to 1): -2"},
      {"drive 1 0 0", "refused: not a number of seconds"},
      {"drive 1 0 -1", "refused: not a number of seconds"},
      {"drive 1 0 nan", "refused: not a number of seconds"},
  };
  for (const auto& refusal : refusals) {
    EXPECT_NE(Do(refusal.line).find(refusal.says), std::string::npos) << refusal.line;
  }
  EXPECT_EQ(World().GetClock().FrameCount(), frame);
  EXPECT_FALSE(Car()->IsHoldingInputs());
}

}  // namespace
