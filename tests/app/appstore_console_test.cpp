/*
 * Checks the store settings of the console, given before the start or by command, through the log
 * and the text of the appstore command.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "support/console_fixture.h"

namespace {

class AppStoreConsoleTest : public testing_support::ConsoleFixture {
 protected:
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(AppStoreConsoleTest, AnAvailableUpdateShowsItsFlowOneSecondAfterStart) {
  app::ConsoleOptions options;
  std::string error;
  ASSERT_TRUE(app::ApplyServiceOverride(options, "appstore.update=available", &error)) << error;
  StartConsole(options);
  // The two waits fall on either side of one second: at 0.8 nothing has been requested, at 1.4 the
  // flow is up.
  Do("wait 0.8");
  EXPECT_FALSE(Has(Do("log 40"), "[AppStore] update info requested"));
  Do("wait 0.6");
  EXPECT_TRUE(Has(Do("log 40"), "[AppStore] immediate update flow shown"));
  const std::string record = Do("appstore");
  EXPECT_TRUE(Has(record, "update available")) << record;
  EXPECT_TRUE(Has(record, "update flows shown 1; update flow on screen")) << record;
}

TEST_F(AppStoreConsoleTest, ABadSettingIsRefusedAndChangesNothing) {
  StartConsole();
  // The valid review=fail comes before the bad part, so applying settings one by one would leave
  // it behind. The next line fails on the player, as only one is running.
  EXPECT_TRUE(Has(Do("appstore set review=fail ticket=maybe"), "refused: ticket takes ok or fail"));
  EXPECT_TRUE(Has(Do("appstore set review=fail player=2"), "refused: no player 2"));
  // Review still reads ok after both refusals; the following command shows that the same setting
  // works alone.
  EXPECT_TRUE(Has(Do("appstore"), "ticket ok, review ok, update none"));
  EXPECT_TRUE(Has(Do("appstore set review=fail"), "ticket ok, review fail"));
  std::string error;
  app::ConsoleOptions options;
  EXPECT_FALSE(app::ApplyServiceOverride(options, "appstore.update=soon", &error));
}

}  // namespace
