/*
 * Tests the frame rate display in a bare world and the developer tools in the full game. The
 * display tests step frames of a chosen length and compare the measured rate, its text and its
 * colour. The tools tests set the build type before booting, then check that the tools exist only
 * in a development build and that their buttons change money, experience and handling preset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/handling_settings.h"
#include "game/core/dev_manager.h"
#include "game/core/fps_display.h"
#include "game/core/iap_system.h"
#include "support/game_fixture.h"
#include "support/world_fixture.h"

namespace {

using game::FPSDisplay;

class FPSDisplayTest : public testing_support::WorldTest {
 protected:
  // Builds a new display with its own label on each call; the label has to be wired by hand, as no
  // scene does it here.
  FPSDisplay& Display() {
    auto& display = Make("Fps").AddComponent<FPSDisplay>();
    display._label = engine::Ref<engine::ui::TextLabel>(Make("Label").AddComponent<engine::ui::TextLabel>());
    return display;
  }
};

TEST_F(FPSDisplayTest, ShowsTheRateInItsColour) {
  struct Case {
    double rate;
    const char* shown;
    glm::vec4 color;
  };
  // Of the rates tried, 30 and 45 give green, 20 gives red, and 10 and below give yellow.
  const Case cases[] = {
      {45, "45.0", {0, 1, 0, 1}},
      {30, "30.0", {0, 1, 0, 1}},
      {20, "20.0", {1, 0, 0, 1}},
      {10, "10.0", {1, 0.92156863f, 0.015686275f, 1}},
      {8, "8.0", {1, 0.92156863f, 0.015686275f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    FPSDisplay& display = Display();
    // Runs about 1.2 seconds at the given rate. The cast drops the fraction: 8 frames a second
    // make 9.6, so 9 frames of 0.125 seconds.
    world().StepFrames(static_cast<int>(c.rate * 1.2), 1.0 / c.rate);
    EXPECT_EQ(display.sFPS, c.shown);
    EXPECT_NEAR(display.GetFps(), c.rate, 1e-3);
    EXPECT_EQ(display._label->Text(), c.shown);
    EXPECT_EQ(display._label->Color(), c.color);
    world().Destroy(display.GetObject());
  }
}

TEST_F(FPSDisplayTest, DecimalsAreClampedToTen) {
  FPSDisplay& display = Display();
  // 12 is cut to ten decimals, and the negative value below to none, which also drops the decimal
  // point.
  display.nbDecimal = 12;
  Seconds(0.6);
  EXPECT_EQ(display.sFPS, "60.0000000000");
  display.nbDecimal = -3;
  Seconds(0.5);
  EXPECT_EQ(display.sFPS, "60");
}

TEST_F(FPSDisplayTest, APauseLeavesTheLastRateAndNeverANumberThatIsNot) {
  FPSDisplay& display = Display();
  display.updateColor = false;
  Seconds(0.6);
  ASSERT_EQ(display.sFPS, "60.0");
  // Sixty frames pass while game time stands still; the text must keep its old value instead of
  // showing 20 or a broken number.
  world().GetClock().SetTimeScale(0);
  world().StepFrames(60, 1.0 / 20);
  EXPECT_EQ(display.sFPS, "60.0");
  world().GetClock().SetTimeScale(1);
  Frames(1);
  EXPECT_FALSE(std::isnan(display.GetFps()));
  // With updateColor off the label stays white.
  EXPECT_EQ(display._label->Color(), glm::vec4(1, 1, 1, 1));
  // Two seconds at 20 frames a second, enough for the pause to drop out of the measured rate.
  world().StepFrames(40, 1.0 / 20);
  EXPECT_EQ(display.sFPS, "20.0");
}

// The developer tools in the garage of a registered player.
class DevToolsTest : public testing_support::GameTest {
 protected:
  void Start(bool development) {
    // Must come before Boot, because the tools are set up, or left out, during the start scene.
    world().Device().developmentBuild = development;
    RegisterPlayer();
    Boot();
    WaitForMain();
  }
};

TEST_F(DevToolsTest, AReleaseBuildHasNoDeveloperTools) {
  Start(false);
  EXPECT_EQ(world().Find("DevCanvas"), nullptr);
  EXPECT_EQ(world().FindObjectOfType<game::DevManager>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<FPSDisplay>(), nullptr);
}

TEST_F(DevToolsTest, TheButtonsForwardToTheWalletTheExperienceAndTheHandlingPreset) {
  Start(true);
  auto* dev = world().FindObjectOfType<game::DevManager>();
  ASSERT_NE(dev, nullptr) << "kept from the start scene into the garage";
  // Each button is checked as a difference from the value just before it: 10000 more money, 450
  // more experience.
  const int money = game::IAPSystem::Instance()->Money();
  dev->Addmonye();
  EXPECT_EQ(game::IAPSystem::Instance()->Money(), money + 10000);
  const int xp = storage().Prefs().GetInt("XP", 0);
  dev->AddXp();
  EXPECT_EQ(storage().Prefs().GetInt("XP", 0), xp + 450);
  dev->ControlArcade();
  EXPECT_EQ(engine::vehicle::HandlingSettings::SelectedPreset(), 3);
  dev->ControlSimulator();
  EXPECT_EQ(engine::vehicle::HandlingSettings::SelectedPreset(), 0);
  // A second start scene makes no second canvas.
  Load("Start");
  Frames(2);
  EXPECT_EQ(world().FindObjectsOfType<game::DevManager>().size(), 1u);
}

}  // namespace
