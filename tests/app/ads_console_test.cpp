/*
 * Drives the game through console commands and checks what the local ad and analytics clients
 * show, log and record. Time moves by the wait commands, so each check depends on the waits before
 * it. Results are read from the command's reply, from the world's log or straight from a client's
 * answers. The tests cover a player's path through banner, break and reward, then settings changed
 * while running, then settings given before the start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/core/iap_system.h"
#include "services/ads/local_ads_client.h"
#include "services/analytics/local_analytics.h"
#include "support/console_fixture.h"

namespace {

// The whole game in the console, the ad and analytics stand-ins answering.
class AdsConsoleTest : public testing_support::ConsoleFixture {
 protected:
  app::Console& Start(app::ConsoleOptions options = {}) { return StartConsole(std::move(options)); }
  // A new player gives a nickname and lands in the garage.
  void Register() {
    Do("type RegistrationCanvas/Panel/Nickname Tester");
    ASSERT_EQ(Do("click RegistrationCanvas/Panel/Submit"), "ok\n");
  }
  // Counts log entries whose whole text equals the given one. The log keeps earlier entries, so a
  // test compares totals, not what was added since its last look.
  std::size_t Logged(const std::string& text, int player = 1) {
    std::size_t count = 0;
    for (const auto& entry : console_->WorldOf(player).GetLog().Entries()) count += entry.text == text ? 1 : 0;
    return count;
  }
  int Money() {
    // The scope must be open before Instance is called, so that the balance read is that of the
    // console's current player.
    const engine::World::Scope scope(console_->CurrentWorld());
    return game::IAPSystem::Instance()->Money();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(AdsConsoleTest, APlayerInTheGarageSeesTheBannerTheBreakAndItsReward) {
  Start();
  Register();
  Do("wait 5");
  EXPECT_TRUE(Has(Do("log 40"), "info: Banner show\n"));
  EXPECT_TRUE(Has(Do("screen"), "ad banner top\n"));
  // Five seconds in, the break popup exists but is hidden, and a click on a hidden button is
  // refused.
  EXPECT_TRUE(Has(Do("click AdPauseCanvas/Popup/Continue"), "refused: hidden: AdPauseCanvas/Popup/Continue"));

  Do("wait 190");
  const std::string popup = Do("screen");
  EXPECT_TRUE(Has(popup, "text AdPauseCanvas/Popup/Header \"Take a break!\"\n")) << popup;
  EXPECT_TRUE(Has(popup, "button AdPauseCanvas/Popup/Continue\n")) << popup;
  // Read before the click, so the reward is checked as a difference, whatever the player started
  // with.
  const int money = Money();
  EXPECT_EQ(Do("click AdPauseCanvas/Popup/Continue"), "ok\n");
  EXPECT_EQ(Money(), money + 300);
  // The ad is looked for twice after the click: two seconds later it covers the screen, and after
  // four more its closing must be in the log.
  Do("wait 2");
  EXPECT_TRUE(Has(Do("screen"), "ad interstitial full screen (")) << "the ad covers the game";
  Do("wait 4");
  const std::string log = Do("log 8");
  const std::size_t shown = log.find("Interstitial shown");
  EXPECT_NE(shown, std::string::npos) << log;
  // The search starts where the showing was found, so the closing counts only when it was logged
  // after it.
  EXPECT_NE(log.find("Interstitial closed", shown), std::string::npos) << log;

  EXPECT_EQ(Do("ads request ShowRewardAd"), "ok\n");
  // Sixteen seconds let the video run to its end under the default answers, and the grant is
  // logged.
  Do("wait 16");
  EXPECT_EQ(Logged("OnRewardedWatched"), 1u);
  Do("ads set rewarded=early");
  Do("ads request ShowRewardAd");
  Do("wait 16");
  // Still 1 from the first video; a grant for the second would make it 2.
  EXPECT_EQ(Logged("OnRewardedWatched"), 1u) << "a video closed early grants nothing";

  // 615 seconds alone pass the ten-minute mark, and with the earlier waits the total is 848, well
  // short of twenty minutes.
  Do("wait 615");
  const std::string analytics = Do("analytics 100");
  const std::size_t first = analytics.find("\"Playtime:10_min\"");
  EXPECT_NE(first, std::string::npos) << analytics;
  // Searching again from one past the first match finds a second event if one was recorded.
  EXPECT_EQ(analytics.find("\"Playtime:10_min\"", first + 1), std::string::npos) << "once";
}

TEST_F(AdsConsoleTest, TheStandInShowsItsStateAndTakesItsAnswers) {
  app::ConsoleOptions options;
  // A second player lets one set command be aimed at player 2 while player 1 shows that nothing
  // leaked.
  options.players = 2;
  Start(options);
  Register();
  Do("wait 5");
  const std::string state = Do("ads");
  EXPECT_TRUE(Has(state, "started: interstitial+banner+rewarded\n")) << state;
  EXPECT_TRUE(Has(state, "interstitial: loaded; loads 1, loaded 1,")) << state;
  EXPECT_TRUE(Has(state, "banner: on screen (top)\n")) << state;
  EXPECT_TRUE(Has(state, "on screen: none\n")) << state;
  EXPECT_TRUE(Has(state, "s start interstitial+banner+rewarded with its application key\n")) << state;

  // A setting may name one ad format or none: interstitial.fill touches that format, while the
  // bare length also reaches the rewarded video, as checked below.
  EXPECT_TRUE(Has(Do("ads set interstitial.fill=no length=30 player=2"), "player 2:\n  interstitial: fill no,"));
  const auto& second = services::LocalAdsClient::Of(console_->WorldOf(2)).Answers();
  EXPECT_FALSE(second.interstitial.fill);
  EXPECT_EQ(second.rewarded.length, 30);
  EXPECT_TRUE(services::LocalAdsClient::Of(console_->WorldOf(1)).Answers().interstitial.fill);
  // The first line pairs a good setting with a bad one, to prove that fill=no is not applied
  // before show=maybe is refused. Player 3 does not exist here, and ads close has nothing to close
  // while no ad is on screen.
  for (const char* bad : {"ads set fill=no show=maybe", "ads set fill", "ads set delay=5 player=3", "ads set",
                          "ads get", "ads request Nothing", "ads request", "ads close", "analytics set offline=yes",
                          "analytics many"}) {
    EXPECT_TRUE(Do(bad).starts_with("refused: ")) << bad;
  }
  EXPECT_TRUE(services::LocalAdsClient::Of(console_->WorldOf(1)).Answers().interstitial.fill)
      << "a bad set changes nothing";

  EXPECT_EQ(Do("ads request ShowRewardAd"), "ok\n");
  Do("wait 2");
  // Refused in the list above, the same command works now that a video has been running for two
  // seconds; cutting it short counts as not finished.
  EXPECT_EQ(Do("ads close"), "ok\n");
  EXPECT_EQ(Logged("Rewarded video closed, finished: false"), 1u);

  EXPECT_EQ(Do("analytics set unreachable=yes"), "player 1: analytics unreachable\n");
  // Zero is accepted as a count, unlike the word refused above; the state line is still printed.
  EXPECT_TRUE(Has(Do("analytics 0"), "product: active, events: initialised, unreachable, dropped 0\n"));
  const std::string help = Do("help");
  EXPECT_TRUE(Has(help, "  ads request NAME ")) << help;
  EXPECT_TRUE(Has(help, "  analytics [N] ")) << help;
}

TEST_F(AdsConsoleTest, ServiceOptionsAtStartReachEveryPlayer) {
  app::ConsoleOptions options;
  std::string error;
  EXPECT_TRUE(app::ApplyServiceOverride(options, "ads.fill=no", &error)) << error;
  EXPECT_TRUE(app::ApplyServiceOverride(options, "ads.rewarded.length=3", &error)) << error;
  EXPECT_TRUE(app::ApplyServiceOverride(options, "analytics.unreachable=yes", &error)) << error;
  // Refused in turn for a bad value, an unknown setting, a 1 where yes or no is wanted, and an
  // unknown service.
  for (const char* bad : {"ads.fill=maybe", "ads.speed=1", "analytics.unreachable=1", "video.fill=no"}) {
    EXPECT_FALSE(app::ApplyServiceOverride(options, bad, &error)) << bad;
  }
  options.players = 2;
  Start(options);
  for (const int player : {1, 2}) {
    const auto& answers = services::LocalAdsClient::Of(console_->WorldOf(player)).Answers();
    // ads.fill named no format, so the banner must have received it as well.
    EXPECT_FALSE(answers.banner.fill);
    EXPECT_EQ(answers.rewarded.length, 3);
    EXPECT_TRUE(services::LocalAnalytics::Of(console_->WorldOf(player)).Unreachable());
  }
}

}  // namespace
