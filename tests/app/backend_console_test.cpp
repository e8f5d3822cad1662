/*
 * Exercises the local backend through the console: settings held per player, the database file all
 * players share, and a sign-up whose answer comes late. Each test fills ConsoleOptions, calls
 * StartConsole, then plays by sending commands through Do and checking the text they return.
 * Waiting is a command too, so the lengths of the waits have to be read against the configured
 * backend delay.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "services/backend/local_backend_client.h"
#include "services/storage/storage.h"
#include "support/console_fixture.h"

namespace {

class BackendConsoleTest : public testing_support::ConsoleFixture {
 protected:
  // The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(BackendConsoleTest, SettingsReachTheNamedPlayerAndABadOneChangesNothing) {
  app::ConsoleOptions options;
  options.players = 2;
  std::string error;
  ASSERT_TRUE(app::ApplyServiceOverride(options, "backend.delay=0.5", &error)) << error;
  EXPECT_FALSE(app::ApplyServiceOverride(options, "backend.fail.Login=Nope", &error));
  StartConsole(options);
  EXPECT_NE(Do("backend").find("settings: delay 0.5 s, country none"), std::string::npos);
  // Names player 2 while player 1 is current, and changes just what it lists: the 0.5 s delay from
  // the start options is still in the answer.
  EXPECT_EQ(Do("backend set fail.Login=ServiceUnavailable country=UZ player=2"),
            "player 2: delay 0.5 s, country UZ, Login fails ServiceUnavailable\n");
  // The expected reason is taken from ApplyBackendSetting itself, run on throwaway settings, so
  // rewording the message does not break the test.
  EXPECT_EQ(Do("backend set delay=-1"), "refused: " + [] {
    services::BackendClientSettings settings;
    std::string why;
    services::ApplyBackendSetting(settings, "delay", "-1", &why);
    return why;
  }() + "\n");
  EXPECT_NE(Do("backend").find("settings: delay 0.5 s, country none"), std::string::npos) << "player 1 untouched";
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
  Do("wait 0.1");
  EXPECT_TRUE(std::filesystem::exists(dataDir_.Path() / "backend.sqlite"));
  const std::string shown = Do("backend");
  EXPECT_NE(shown.find("a@test"), std::string::npos) << shown;
  EXPECT_NE(shown.find("b@test"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Register"), std::string::npos) << shown;
}

TEST_F(BackendConsoleTest, ASignUpAnsweredAfterTheGarageWasLeftIsKeptAndTheNextVisitMakesNoSecondAccount) {
  app::ConsoleOptions options;
  std::string error;
  ASSERT_TRUE(app::ApplyServiceOverride(options, "backend.delay=5", &error)) << error;
  StartConsole(options);
  services::Storage& storage = services::Storage::Of(console_->WorldOf(1));
  storage.Prefs().SetInt("Cups", 0);  // a first match was played
  Do("type RegistrationCanvas/Panel/Nickname Tester");
  ASSERT_EQ(Do("click RegistrationCanvas/Panel/Submit"), "ok\n");
  Do("wait 2");
  ASSERT_EQ(Do("scene"), "Main\n");
  // Off to the offline city before the backend answers.
  ASSERT_EQ(Do("click MenuCanvas/ActionButtons/PlayButton"), "ok\n");
  Do("wait 0.5");
  ASSERT_EQ(Do("click MenuCanvas/ChooseGameModePanel/Modes/OfflineButton"), "ok\n");
  Do("wait 2");
  ASSERT_EQ(Do("scene"), "OfflineMode\n");
  const std::string asked = Do("backend");
  EXPECT_NE(asked.find("@players.kestrin.app -> waiting"), std::string::npos) << "asked from the garage: " << asked;
  Do("wait 4");
  ASSERT_EQ(Do("scene"), "OfflineMode\n");
  EXPECT_EQ(Do("prefs Registered"), "Registered = int 1\n");
  EXPECT_TRUE(storage.Protected().HoldsOwnEntry("Email"));
  EXPECT_TRUE(storage.Protected().HoldsOwnEntry("password"));
  const std::string email = storage.Protected().GetString("Email");

  // Back in the garage: the install's one account logs in; no second one is made.
  ASSERT_EQ(Do("click PauseCanvas/PauseButton"), "ok\n");
  ASSERT_EQ(Do("click PauseCanvas/Panel/ExitButton"), "ok\n");
  Do("wait 3");
  ASSERT_EQ(Do("scene"), "Main\n");
  // Longer than the 5 s delay, so that a login, or an unwanted second sign-up, has had time to be
  // answered.
  Do("wait 6");
  const std::string shown = Do("backend");
  EXPECT_EQ(Count(shown, " Register email="), 1U) << shown;
  // An account is listed as its address, a space and the quoted nickname; the opening quote ties
  // the count to that form.
  EXPECT_EQ(Count(shown, "@players.kestrin.app \""), 1U) << "one account: " << shown;
  EXPECT_NE(shown.find(email + " \"Tester\""), std::string::npos) << "named after the nickname: " << shown;
  EXPECT_EQ(storage.Protected().GetString("Email"), email);
}

}  // namespace
