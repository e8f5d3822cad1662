/*
 * Checks that the mini map rig tracks the active player car from a fixed height, that only one rig
 * survives, and that the car's marker is masked by scene. Each test loads a scene and runs a few
 * frames before looking, which gives the car and the rig time to be set up. The car is reached
 * through VehicleManager and the rig through MiniMapManager's instance.
 */
#include <gtest/gtest.h>

#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/net/mini_map_manager.h"
#include "game/online/net/mini_map_marker.h"
#include "game/online/net/pause_canvas.h"
#include "scenes/offline_mode_scene.h"
#include "support/game_fixture.h"

namespace {

using engine::vehicle::VehicleManager;

class MiniMapTest : public testing_support::GameTest {
 protected:
  void SetUp() override { Boot(); }
  engine::Object& Rig() { return game::MiniMapManager::Instance()->GetObject(); }
  // Gives null when there is no active car or it carries no marker, so callers assert on the
  // result before using it.
  static engine::render::SpriteRenderer* MaskOfPlayerCar() {
    auto* car = VehicleManager::ActivePlayerVehicle();
    if (car == nullptr) return nullptr;
    auto* marker = car->GetObject().GetComponentInChildren<game::MiniMapMarker>();
    return marker != nullptr ? marker->_maskSprite.Get() : nullptr;
  }
};

TEST_F(MiniMapTest, TheRigFollowsThePlayersCarAtItsOwnHeight) {
  Load(scenes::kOfflineMode);
  Frames(2);
  ASSERT_NE(game::MiniMapManager::Instance(), nullptr);
  const glm::vec3 car = VehicleManager::ActivePlayerVehicle()->GetTransform().Position();
  EXPECT_NEAR(Rig().GetTransform().Position().x, car.x, 1e-3);
  EXPECT_NEAR(Rig().GetTransform().Position().z, car.z, 1e-3);
  EXPECT_FLOAT_EQ(Rig().GetTransform().Position().y, 150.F);
}

TEST_F(MiniMapTest, WithoutACarTheRigStaysWhereItWas) {
  Load(scenes::kOfflineMode);
  Frames(2);
  const glm::vec3 was = Rig().GetTransform().Position();
  VehicleManager::SetActivePlayerVehicle(nullptr);
  Frames(2);
  // Compared exactly, without the tolerance used for following: with no car the rig must not move
  // at all.
  EXPECT_EQ(Rig().GetTransform().Position(), was);
}

TEST_F(MiniMapTest, ASecondRigRemovesItself) {
  Load(scenes::kOfflineMode);
  Frames(2);
  game::MiniMapManager* first = game::MiniMapManager::Instance();
  engine::Object& second = world().CreateObject("Second");
  second.AddComponent<game::MiniMapManager>();
  // Turns false once the object is destroyed, which a plain reference could not report.
  const engine::Ref<engine::Object> ref(second);
  Frames();
  EXPECT_FALSE(ref);
  EXPECT_EQ(game::MiniMapManager::Instance(), first);
}

TEST_F(MiniMapTest, TheMaskIsOffInTheGarageOnlyAndTheMarkerIsOnTheMiniMapLayer) {
  Load(scenes::kOfflineMode);
  Frames(2);
  ASSERT_NE(MaskOfPlayerCar(), nullptr);
  EXPECT_TRUE(MaskOfPlayerCar()->Enabled());
  EXPECT_EQ(engine::physics::Layers::LayerToName(MaskOfPlayerCar()->GetObject().Layer()), "MiniMap");
  Load("Main");
  Frames(3);
  // Looked up again because the scene change brought another car with its own marker.
  ASSERT_NE(MaskOfPlayerCar(), nullptr) << "the stand car";
  EXPECT_FALSE(MaskOfPlayerCar()->Enabled());
}

}  // namespace
