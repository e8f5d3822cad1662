/*
 * Checks the offline city: which car is spawned and where, how it drives, and how a respawn
 * replaces it. Open hooks a listener to the manager's creation event, loads the scene and runs two
 * frames, after which the car is reached through VehicleManager. Respawns are triggered by raising
 * the pause canvas event directly, and the new car is examined before any frame runs, so physics
 * has not moved it yet.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/ui/ui_driver.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/modes/offline_mode_manager.h"
#include "game/online/net/pause_canvas.h"
#include "game/vehicle/car_manager.h"
#include "scenes/offline_mode_scene.h"
#include "support/game_fixture.h"

namespace {

using engine::vehicle::CarController;
using engine::vehicle::VehicleManager;

// Counts the creation events, so a test can tell a first spawn, which raises one, from a respawn,
// which raises none.
struct Heard {
  int count = 0;
  void Created(engine::Transform& /*car*/) { ++count; }
};

class OfflineModeTest : public testing_support::GameTest {
 protected:
  void SetUp() override { Boot(); }
  // The event is static and outlives the fixture, so a listener left behind would point into a
  // destroyed test. This also runs for tests that never called Open and so never added one.
  ~OfflineModeTest() override { game::OfflineModeManager::OnCreatePlayer.Remove(&heard_, &Heard::Created); }

  void Open() {
    // Added before the load, because the car is created and the event raised while the scene
    // starts up.
    game::OfflineModeManager::OnCreatePlayer.Add(&heard_, &Heard::Created);
    Load(scenes::kOfflineMode);
    Frames(2);
  }
  static CarController* Car() { return VehicleManager::ActivePlayerVehicle(); }
  game::OfflineModeManager& Manager() { return *world().FindObjectOfType<game::OfflineModeManager>(); }

  Heard heard_;
};

// A quaternion and its negative describe the same rotation, so w may be near 1 or near -1.
bool IsIdentity(const glm::quat& rotation) { return std::abs(std::abs(rotation.w) - 1.F) < 1e-4F; }

TEST_F(OfflineModeTest, TheSelectedCarStartsAtADrawnPointFacingForwardWithItsBeamsOff) {
  storage().Prefs().SetString("selectedCar", "Supra");
  Open();
  ASSERT_NE(Car(), nullptr);
  EXPECT_EQ(Car()->GetObject().GetComponent<game::CarManager>()->CarData.name, "Supra");
  const auto& points = Manager()._spawnPoints;
  const glm::vec3 point = points[static_cast<std::size_t>(Manager()._spawnPointNumber)]->GetTransform().Position();
  // The tolerance allows for the frames the car has already spent in the physics; its height is
  // left unchecked.
  EXPECT_NEAR(Car()->GetTransform().Position().x, point.x, 0.1F);
  EXPECT_NEAR(Car()->GetTransform().Position().z, point.z, 0.1F);
  EXPECT_TRUE(IsIdentity(Car()->GetTransform().Rotation()));
  EXPECT_TRUE(Car()->CanControl());
  EXPECT_FALSE(Car()->LowBeam());
  EXPECT_FALSE(Car()->HighBeam());
  EXPECT_EQ(VehicleManager::ActivePlayerCamera(), world().Find("Camera")->GetComponent<engine::vehicle::ChaseCamera>());
  EXPECT_EQ(heard_.count, 1);
}

TEST_F(OfflineModeTest, TheDrivingScreenDrivesTheSpawnedCar) {
  Open();
  ASSERT_NE(Car(), nullptr);
  const glm::vec3 start = Car()->GetTransform().Position();
  ASSERT_TRUE(engine::ui::UiDriver(world()).Hold("DriveCanvas/Controls/Gas", 3).ok);
  EXPECT_GT(Car()->Speed(), 10.F);
  EXPECT_GT(Car()->GetTransform().Position().z - start.z, 5.F) << "forward, along the avenue";
}

TEST_F(OfflineModeTest, ANameWithoutATemplateDrivesTheDefaultCar) {
  storage().Prefs().SetString("selectedCar", "Nonesuch");
  Open();
  ASSERT_NE(Car(), nullptr);
  EXPECT_EQ(Car()->GetObject().Name(), "DefaultCar");
  EXPECT_TRUE(world().GetLog().Contains("[Offline] no car template 'Cars/Nonesuch'; spawning DefaultCar"));
}

TEST_F(OfflineModeTest, RespawnPutsAFreshCarFourMetresUpWithinSevenMetresAndOnlyThenRemovesTheOld) {
  Open();
  Seconds(1);
  const engine::Ref<engine::Object> old(Car()->GetObject());
  const glm::vec3 was = old->GetTransform().Position();
  // The handler runs inside Raise, so the new car is already the active one on the next line,
  // while the old object lasts until the following frame.
  game::PauseCanvas::OnRespawnButtonClicked.Raise();
  ASSERT_NE(Car(), nullptr);
  EXPECT_NE(&Car()->GetObject(), old.Get()) << "the new car is the player's at once";
  const glm::vec3 now = Car()->GetTransform().Position();
  EXPECT_NEAR(now.y, was.y + 4, 1e-3);
  EXPECT_LE(std::abs(now.x - was.x), 7.F);
  EXPECT_LE(std::abs(now.z - was.z), 7.F);
  EXPECT_TRUE(IsIdentity(Car()->GetTransform().Rotation()));
  Frames();
  EXPECT_FALSE(old);
  EXPECT_EQ(heard_.count, 1) << "no event on respawn";
}

TEST_F(OfflineModeTest, InACrowdedSpotTheCarGoesStraightUp) {
  Open();
  Seconds(1);
  const glm::vec3 was = Car()->GetTransform().Position();
  engine::Object& roof = world().CreateObject("Roof");
  roof.GetTransform().SetPosition(was + glm::vec3(0, 4, 0));
  // Centred 4 m above the car, the slab fills heights 3.5 to 4.5 m and reaches 20 m to each side.
  // Respawn tries spots at that height within 7 m, so all of them are blocked and the spot
  // straight above is used regardless.
  roof.AddComponent<engine::physics::BoxCollider>().SetSize({40, 1, 40});
  Frames();
  game::PauseCanvas::OnRespawnButtonClicked.Raise();
  const glm::vec3 now = Car()->GetTransform().Position();
  EXPECT_NEAR(glm::distance(now, was + glm::vec3(0, 4, 0)), 0, 1e-3);
}

TEST_F(OfflineModeTest, ATriggerDoesNotMakeASpotUnsafe) {
  Open();
  engine::Object& zone = world().CreateObject("Zone");
  zone.GetTransform().SetPosition({0, 50, 0});
  auto& box = zone.AddComponent<engine::physics::BoxCollider>();
  // Without this the same box would make the spot unsafe, as the point asked about lies at its
  // very centre.
  box.SetTrigger(true);
  box.SetSize({20, 20, 20});
  Frames();
  EXPECT_TRUE(Manager().IsSpawnPositionSafe({0, 50, 0}));
}

TEST_F(OfflineModeTest, TheMainMenusOfflineButtonOpensTheOfflineCityThroughTheCurtain) {
  Load("Main");
  Frames(3);
  engine::ui::UiDriver driver(world());
  ASSERT_TRUE(driver.Click("MenuCanvas/ActionButtons/PlayButton").ok);
  Frames(2);  // the chooser fades in
  ASSERT_TRUE(driver.Click("MenuCanvas/ChooseGameModePanel/Modes/OfflineButton").ok);
  // Bounded at 600 frames, so a load that never finishes fails the check below instead of hanging
  // the test.
  for (int i = 0; i < 600 && world().Scenes().ActiveSceneName() != scenes::kOfflineMode; ++i) Frames();
  EXPECT_EQ(world().Scenes().ActiveSceneName(), scenes::kOfflineMode);
  Frames(2);
  EXPECT_NE(Car(), nullptr);
}

}  // namespace
