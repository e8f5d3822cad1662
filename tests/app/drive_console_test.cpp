/*
 * Drives the car from the console in the garage and in the offline city, to check where driving is
 * allowed and that the boost's blur does not outlive its scene. The helpers look up the car and
 * the blur in the current world at each call, so they follow scene changes.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "app/console.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/vehicle/radial_blur_feature.h"
#include "support/console_fixture.h"

namespace {

// One player of the whole game driving the offline city from the console.
class DriveConsoleTest : public testing_support::ConsoleFixture {
 protected:
  DriveConsoleTest() { StartConsole(); }
  float BlurAmount() { return game::RadialBlurFeature::Find(console_->CurrentWorld())->runtimeAmount; }
  // Needs a scene with an active player car, because the pointer is dereferenced at once.
  engine::vehicle::CarController& Car() {
    return *engine::vehicle::VehicleManager::ActivePlayerVehicle(console_->CurrentWorld());
  }
};

TEST_F(DriveConsoleTest, TheGaragesStandCarIsNotDrivenButTheCitysCarIs) {
  Do("type RegistrationCanvas/Panel/Nickname Ann");
  Do("click RegistrationCanvas/Panel/Submit");
  Do("wait 3");
  ASSERT_EQ(Do("scene"), "Main\n");
  const glm::vec3 onStand = Car().GetObject().GetTransform().Position();
  EXPECT_EQ(Do("drive 1 0 2"), "refused: this scene has no driving controls\n");
  // Gives a drive that was wrongly accepted time to move the car before its position is compared.
  Do("wait 2");
  EXPECT_LT(glm::distance(Car().GetObject().GetTransform().Position(), onStand), 0.01F) << "still on its stand";

  ASSERT_EQ(Do("scene OfflineMode"), "OfflineMode\n");
  Do("wait 2");
  EXPECT_TRUE(Do("drive 1 0 2").starts_with("speed ")) << "the city's pedals are there";
}

TEST_F(DriveConsoleTest, ABoostLeftInTheCityIsGoneWhenTheCityComesBackAfterTheGarage) {
  ASSERT_EQ(Do("scene OfflineMode"), "OfflineMode\n");
  Do("wait 2");
  ASSERT_EQ(Do("hold DriveCanvas/Controls/Boost 1.5"), "ok\n");
  ASSERT_GT(BlurAmount(), 0.5f) << "boosting";
  // The garage has no camera of its own to draw with.
  ASSERT_EQ(Do("scene Main"), "Main\n");
  Do("wait 1");
  EXPECT_EQ(BlurAmount(), 0.f) << "reset in the garage";
  ASSERT_EQ(Do("scene OfflineMode"), "OfflineMode\n");
  // Read right after the scene change, with no wait, so a leftover blur could not have faded out
  // unnoticed.
  EXPECT_LT(BlurAmount(), 0.001f) << "the city starts unsmeared";
}

}  // namespace
