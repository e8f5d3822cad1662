/*
 * Takes players from the first-run form into the garage's menus and checks what happens when they
 * choose the open city: an outdated app, no server, no network, or a version document that cannot
 * be used. The document or address has to be in ConsoleOptions before StartConsole. Register and
 * ChooseOnline then press the buttons, and the results are read from the screen and the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/core/iap_system.h"
#include "support/console_fixture.h"
#include "support/version_server.h"

namespace {

constexpr const char* kPlay = "click MenuCanvas/ActionButtons/PlayButton";
constexpr const char* kOnline = "click MenuCanvas/ChooseGameModePanel/Modes/OnlineButton";

// The whole game in the console, from the first-run form into the garage's menus.
class MenusConsoleTest : public testing_support::ConsoleFixture {
 protected:
  void Register(int player = 1) {
    Do("player " + std::to_string(player));
    Do("type RegistrationCanvas/Panel/Nickname Tester" + std::to_string(player));
    // A failed ASSERT in a helper leaves only the helper; the test itself goes on, so later
    // failures may stem from this one.
    ASSERT_EQ(Do("click RegistrationCanvas/Panel/Submit"), "ok\n");
    Do("wait 3");
  }
  // Play, then the open city, as a person presses them.
  void ChooseOnline() {
    ASSERT_EQ(Do(kPlay), "ok\n");
    Do("wait 0.3");
    ASSERT_EQ(Do(kOnline), "ok\n");
    Do("wait 1");
  }
  // A new player on this version document chooses the open city; what the log then shows.
  std::string LogOfTheOpenCityWith(const std::string& versionDoc) {
    app::ConsoleOptions options;
    options.versionDoc = versionDoc;
    StartConsole(options);
    Register();
    ChooseOnline();
    return Do("log 60");
  }
  std::size_t Logged(const std::string& text, int player = 1) { return console_->WorldOf(player).GetLog().Count(text); }
  int Money() {
    // Instance takes no world, so the scope selects the current player's world for the lookup and
    // has to stay alive until the money is read.
    const engine::World::Scope scope(console_->CurrentWorld());
    return game::IAPSystem::Instance()->Money();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(MenusConsoleTest, AnOutdatedAppSeesTheVersionErrorAndTheHeaderPaysItsVideoOnce) {
  app::ConsoleOptions options;
  options.versionDoc = R"({"min_android":"2.0"})";
  // Version 1.9.5 is below the required 2.0 by its first number. The override has to be in the
  // options before the console starts from them.
  ASSERT_TRUE(engine::ApplyDeviceOverride(options.device, "version=1.9.5", nullptr));
  StartConsole(options);
  Register();
  ChooseOnline();
  EXPECT_TRUE(Has(Do("screen"), "text MenuCanvas/ChooseGameModePanel/VersionErrorPanel/Text"));
  EXPECT_TRUE(Has(Do("log 40"), "info: [ChooseGameModePanel] Outdated version 1.9.5, required >= 2.0\n"));
  EXPECT_TRUE(Has(Do("device"), "version: 1.9.5\n"));

  ASSERT_EQ(Do("click MenuCanvas/ChooseGameModePanel/VersionErrorPanel/StoreButton"), "ok\n");
  EXPECT_TRUE(Has(Do("device"), "addresses opened:\n  https://store.kestrin.example/store/apps/details?id=com.tolmark.Kestrin\n"));

  Do("wait 3");
  const std::string screen = Do("screen");
  EXPECT_TRUE(Has(screen, "text HeaderCanvas/MoneyPanel/RewardedButton/Value \"+500$\"")) << screen;
  // Read just before the click, so that only the video's reward lies between the two amounts.
  const int before = Money();
  ASSERT_EQ(Do("click HeaderCanvas/MoneyPanel/RewardedButton"), "ok\n");
  Do("wait 20");
  EXPECT_EQ(Money(), before + 500);
  // A second wait of the same length would reveal a reward paid again later.
  Do("wait 20");
  EXPECT_EQ(Money(), before + 500) << "paid once";
}

TEST_F(MenusConsoleTest, NothingListeningLetsThePlayerOnAndFlightModeShowsTheNetworkError) {
  std::string closed;
  {
    // The server lives only inside this block. Its address is copied out, and afterwards nothing
    // answers there, which gives a refused connection without relying on a fixed port.
    const testing_support::VersionServer gone;
    closed = gone.Url();
  }
  app::ConsoleOptions options;
  options.versionUrl = closed;
  StartConsole(options);
  Register();
  EXPECT_TRUE(Has(Do("device reachability=5g"), "refused: device reachability \"5g\""));
  // The refused value has left the earlier reachability in place.
  EXPECT_TRUE(Has(Do("device"), "reachability: ReachableViaLocalAreaNetwork\n"));
  ChooseOnline();
  EXPECT_TRUE(Has(Do("log 60"), "info: [VersionGate] ProceedToMode: Online\n"));

  ASSERT_EQ(Do("device reachability=none"), "ok\n");
  // Chosen again after a successful pass, which shows that the network is checked anew and an
  // earlier result does not hide the loss.
  ChooseOnline();
  EXPECT_TRUE(Has(Do("screen"), "text MenuCanvas/ChooseGameModePanel/NetworkErrorPanel/Text"));
}

TEST_F(MenusConsoleTest, EachPlayersGateAsksOnceForItself) {
  app::ConsoleOptions options;
  options.players = 2;
  options.versionDoc = R"({"min_android":"1.0"})";
  StartConsole(options);
  for (const int player : {1, 2}) Register(player);
  for (const int player : {1, 2}) {
    Do("player " + std::to_string(player));
    // Two choices for each player: both have to proceed, but only the first may send a request.
    // Two players with one request each show that the result is not shared between worlds.
    ChooseOnline();
    ChooseOnline();
  }
  for (const int player : {1, 2}) {
    SCOPED_TRACE(player);
    EXPECT_EQ(Logged("[VersionGate] ProceedToMode: Online", player), 2u);
    std::size_t asked = 0;
    for (const auto& entry : console_->WorldOf(player).GetLog().Entries()) {
      // Matches only the start of the line, so the port that follows does not matter.
      asked += entry.text.starts_with("[VersionGate] Requesting config from: http://127.0.0.1:") ? 1 : 0;
    }
    EXPECT_EQ(asked, 1u);
  }
}

TEST_F(MenusConsoleTest, AVersionDocumentsTextIsLoggedOnOneLine) {
  // The JSON escape turns into a real line break once parsed. The log has to show it as a
  // backslash and an n; written raw, the rest would look like a log line of its own.
  const std::string log = LogOfTheOpenCityWith("{\"min_android\":\"1.0\\n[log] x\"}");
  EXPECT_TRUE(Has(log, "warning: [ChooseGameModePanel] Can't parse versions: client=1.0.0, min=1.0\\n[log] x\n")) << log;
  EXPECT_FALSE(Has(log, "\n[log] x")) << log;
  EXPECT_TRUE(Has(log, "info: [VersionGate] ProceedToMode: Online\n"));
}

// 1e400 is beyond the range of a double, whose largest value is about 1.8e308, so the whole
// document fails to parse. The minimum of 0.1 would have let the player on anyway, so it is the
// warning that proves the failure.
TEST_F(MenusConsoleTest, ADocumentWithANumberOutOfRangeLetsThePlayerOn) {
  const std::string log = LogOfTheOpenCityWith(R"({"min_android":"0.1","x":1e400})");
  EXPECT_TRUE(Has(log, "warning: [ChooseGameModePanel] Failed to parse version config: ")) << log;
  EXPECT_TRUE(Has(log, "info: [VersionGate] ProceedToMode: Online\n")) << log;
  EXPECT_FALSE(Has(Do("screen"), "Loading..."));
  ChooseOnline();
  // The failed attempt is remembered as not outdated, with an empty minimum, and the second choice
  // uses that result.
  EXPECT_TRUE(Has(Do("log 60"), "info: [VersionGate] Using cached result: outdated=False, min=\n"));
}

}  // namespace
