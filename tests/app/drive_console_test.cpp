#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/vehicle/radial_blur_feature.h"
#include "support/console_fixture.h"

namespace {

// One player of the whole game driving the offline city from the console.
class DriveConsoleTest : public testing_support::ConsoleFixture {
 protected:
  DriveConsoleTest() { StartConsole(); }
  float BlurAmount() { return game::RadialBlurFeature::Find(console_->CurrentWorld())->runtimeAmount; }
};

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
  EXPECT_LT(BlurAmount(), 0.001f) << "the city starts unsmeared";
}

}  // namespace
