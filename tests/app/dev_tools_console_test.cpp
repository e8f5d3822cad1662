/*
 * Drives the game through console commands to check that the DevCanvas readout and its money
 * button show up when the device profile has development on, and stay away in a default start.
 * Both tests pass the registration form and wait a second before they search the text of the
 * screen command.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/core/iap_system.h"
#include "support/console_fixture.h"

namespace {

class DevToolsConsoleTest : public testing_support::ConsoleFixture {
 protected:
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  int Money() {
    // Instance() takes no world argument, so the current player's world is held in scope while the
    // balance is read.
    const engine::World::Scope scope(console_->CurrentWorld());
    return game::IAPSystem::Instance()->Money();
  }
};

TEST_F(DevToolsConsoleTest, ADevelopmentBuildShowsTheReadoutAndTheButtons) {
  app::ConsoleOptions options;
  std::string error;
  ASSERT_TRUE(engine::ApplyDeviceOverride(options.device, "development=on", &error)) << error;
  StartConsole(options);
  Do("type RegistrationCanvas/Panel/Nickname Tester");
  ASSERT_EQ(Do("click RegistrationCanvas/Panel/Submit"), "ok\n");
  Do("wait 1");
  const std::string screen = Do("screen");
  EXPECT_TRUE(Has(screen, "DevCanvas/FPS \"60.0\"")) << screen;
  EXPECT_TRUE(Has(screen, "button DevCanvas/Buttons/AddMoney")) << screen;
  // Taken before the click so that the check is on the gain of 10000, whatever the starting
  // balance is.
  const int money = Money();
  EXPECT_EQ(Do("click DevCanvas/Buttons/AddMoney"), "ok\n");
  EXPECT_EQ(Money(), money + 10000);
}

TEST_F(DevToolsConsoleTest, AReleaseBuildShowsNeither) {
  StartConsole();
  Do("type RegistrationCanvas/Panel/Nickname Tester");
  Do("click RegistrationCanvas/Panel/Submit");
  Do("wait 1");
  EXPECT_FALSE(Has(Do("screen"), "DevCanvas"));
}

}  // namespace
