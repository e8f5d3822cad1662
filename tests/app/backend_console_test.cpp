/*
 * Checks how backend settings reach players and where the backend keeps its data. Settings given
 * before the start apply to both players, while the set command changes just the player it names.
 * Accounts, in contrast, land in one database that both players share.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "services/backend/local_backend_client.h"
#include "support/console_fixture.h"

namespace {

class BackendConsoleTest : public testing_support::ConsoleFixture {};

TEST_F(BackendConsoleTest, SettingsReachTheNamedPlayerAndABadOneChangesNothing) {
  app::ConsoleOptions options;
  options.players = 2;
  std::string error;
  ASSERT_TRUE(app::ApplyServiceOverride(options, "backend.delay=0.5", &error)) << error;
  // The setting name is valid but the error name is not; the report after the start shows no trace
  // of it.
  EXPECT_FALSE(app::ApplyServiceOverride(options, "backend.fail.Login=Nope", &error));
  StartConsole(options);
  EXPECT_NE(Do("backend").find("settings: delay 0.5 s, country none"), std::string::npos);
  EXPECT_EQ(Do("backend set fail.Login=ServiceUnavailable country=UZ player=2"),
            "player 2: delay 0.5 s, country UZ, Login fails ServiceUnavailable\n");
  // The expected reason comes from ApplyBackendSetting itself, so this checks that the console
  // passes it on, whatever its wording.
  EXPECT_EQ(Do("backend set delay=-1"), "refused: " + [] {
    services::BackendClientSettings settings;
    std::string why;
    services::ApplyBackendSetting(settings, "delay", "-1", &why);
    return why;
  }() + "\n");
  EXPECT_NE(Do("backend").find("settings: delay 0.5 s, country none"), std::string::npos) << "player 1 untouched";
  // The plain backend command reports on the current player, so the switch is needed to see player
  // 2's settings.
  Do("player 2");
  EXPECT_NE(Do("backend").find("Login fails ServiceUnavailable"), std::string::npos);
}

TEST_F(BackendConsoleTest, TheFileSitsInTheRootDataFolderSharedByEveryPlayer) {
  app::ConsoleOptions options;
  options.players = 2;
  StartConsole(options);
  // The trailing underscore is needed because register is a reserved word in C++.
  auto register_ = [&](int player, const std::string& email) {
    auto& client = services::BackendClient::Of(console_->WorldOf(player));
    client.SetTitleId("T");
    client.Register(email, "password1", {});
  };
  register_(1, "a@test");
  register_(2, "b@test");
  // Time has to pass before the registrations are looked for.
  Do("wait 0.1");
  EXPECT_TRUE(std::filesystem::exists(dataDir_.Path() / "backend.sqlite"));
  const std::string shown = Do("backend");
  // Player 1 is still current, yet the report lists both accounts, since they are in the same
  // file.
  EXPECT_NE(shown.find("a@test"), std::string::npos) << shown;
  EXPECT_NE(shown.find("b@test"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Register"), std::string::npos) << shown;
}

}  // namespace
