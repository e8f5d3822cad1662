/*
 * Checks what the game reports to analytics and which totals it keeps between starts, by reading
 * back the calls held in the local analytics record. A test seeds stored preferences, boots or
 * restarts the game, steps game time, then compares the calls, the log or the preferences with
 * fixed expectations. Playtime grows in steps of ten seconds, and the waits are chosen around
 * those steps.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game/core/analytic_system.h"
#include "game/core/analytics_manager.h"
#include "game/core/iap_system.h"
#include "services/ads/ads_config.h"
#include "services/analytics/analytics_config.h"
#include "services/analytics/local_analytics.h"
#include "tests/game/core/ads_fixture.h"

namespace {

using game::AnalyticSystem;
using services::LocalAnalytics;

class AnalyticsTest : public testing_support::AdsTest {
 protected:
  LocalAnalytics& Analytics() { return LocalAnalytics::Of(world()); }
  // Looked up on each call, since a restart replaces the world's objects. The result is
  // dereferenced unchecked, so the game has to be started first.
  AnalyticSystem& System() { return *world().FindObjectOfType<AnalyticSystem>(); }
  // The design events as "name=value", in order.
  std::vector<std::string> DesignEvents() {
    std::vector<std::string> events;
    for (const auto& call : Analytics().Calls()) {
      if (call.operation == "design") events.push_back(call.name + "=" + call.values.at(0).second);
    }
    return events;
  }
  std::string Record() {
    std::string text;
    for (const auto& call : Analytics().Calls()) text += services::Describe(call) + "\n";
    return text;
  }
  int Pref(const std::string& key) { return storage().Prefs().GetInt(key, -1); }
};

struct MilestoneCase {
  const char* name;
  int storedTotal;  // below 0: none stored
  int storedEarned;
  std::vector<const char*> flags;  // milestones already sent
  double seconds;
  std::vector<std::string> events;
};

// GoogleTest finds this by argument lookup, so it stays in the type's namespace; without it a
// failing case would be shown as raw bytes.
void PrintTo(const MilestoneCase& c, std::ostream* out) { *out << c.name; }

class MilestoneTest : public AnalyticsTest, public testing::WithParamInterface<MilestoneCase> {};

// The preferences are written before Boot so that the system starts from them. Another minute then
// runs to catch repeats: sorting puts equal events side by side, where adjacent_find sees them. A
// milestone first passed in that minute is fine, as after a total of exactly 600.
TEST_P(MilestoneTest, EachMilestonePassedIsSentOnceInOrder) {
  const MilestoneCase& c = GetParam();
  if (c.storedTotal >= 0) storage().Prefs().SetInt("OverallPlaytime", c.storedTotal);
  storage().Prefs().SetInt("Earned", c.storedEarned);
  for (const char* flag : c.flags) storage().Prefs().SetInt(flag, 1);
  Boot();
  Seconds(c.seconds);
  EXPECT_EQ(DesignEvents(), c.events) << Record();
  Seconds(60);
  std::vector<std::string> later = DesignEvents();
  std::sort(later.begin(), later.end());
  EXPECT_EQ(std::adjacent_find(later.begin(), later.end()), later.end()) << "each once";
}

// A total must pass a milestone, not just reach it: 590 + 10 = 600 sends nothing, 590 + 20 = 610
// sends the ten-minute event. The money figure is earned money divided by the milestone's own
// seconds, not by the total: 3600 / 1800 = 2 at 30 minutes and 3600 / 7200 = 0.5 at 120, both sent
// at a total of 7205. A stored flag holds back the money event along with the playtime one.
INSTANTIATE_TEST_SUITE_P(
    Analytics, MilestoneTest,
    testing::Values(MilestoneCase{"FreshInstallAfterTenMinutes", -1, 0, {}, 612, {"Playtime:10_min=1"}},
                    MilestoneCase{"ExactlySixHundredSendsNothing", 590, 0, {}, 10.5, {}},
                    MilestoneCase{"SixHundredTenSendsTheFirst", 590, 0, {}, 20.5, {"Playtime:10_min=1"}},
                    MilestoneCase{"AStoredTotalSendsEveryMissingOne",
                                  7195,
                                  3600,
                                  {},
                                  10.5,
                                  {"Playtime:10_min=1", "Playtime:30_min=1", "Money:Earn:30_min=2", "Playtime:60_min=1",
                                   "Playtime:120_min=1", "Money:Earn:120_min=0.5"}},
                    MilestoneCase{"SentOnesAreSkipped",
                                  7195,
                                  3600,
                                  {"Playtime_30_min", "Playtime_120_min"},
                                  10.5,
                                  {"Playtime:10_min=1", "Playtime:60_min=1"}},
                    MilestoneCase{"NothingEarnedGivesZero", 1795, 0, {"Playtime_10_min"}, 10.5,
                                  {"Playtime:30_min=1", "Money:Earn:30_min=0"}},
                    MilestoneCase{"TheLastAtSixHours", 21595, 0, {}, 10.5,
                                  {"Playtime:10_min=1", "Playtime:30_min=1", "Money:Earn:30_min=0", "Playtime:60_min=1",
                                   "Playtime:120_min=1", "Money:Earn:120_min=0", "Playtime:180_min=1",
                                   "Playtime:240_min=1", "Playtime:300_min=1", "Playtime:360_min=1"}}),
    [](const testing::TestParamInfo<MilestoneCase>& param) { return std::string(param.param.name); });

// A first start has no stored version to differ from, so it logs nothing, yet it stores the
// current one.
TEST_F(AnalyticsTest, ANewAppVersionIsNoticedAndStored) {
  struct Case {
    const char* stored;  // null: none
    bool logged;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"1.0.0", false}, Case{"0.9.1", true}}) {
    SCOPED_TRACE(c.stored == nullptr ? "none" : c.stored);
    storage().Prefs().DeleteKey("LastVersion");
    if (c.stored != nullptr) storage().Prefs().SetString("LastVersion", c.stored);
    storage().Flush();
    Restart(false);
    EXPECT_EQ(LogCount("Version was changed!"), c.logged ? 1u : 0u);
    EXPECT_EQ(storage().Prefs().GetString("LastVersion"), "1.0.0");
  }
}

// Unfinished steps are lost at a restart: 35 s count as 30 and the following 25 s as 20, which
// makes 50 rather than 60. A session is counted on quitting, so the kill leaves the key absent and
// the two quits give 1 and 2.
TEST_F(AnalyticsTest, SessionsCountDisablesAndTheTotalsSurviveAKillAfterTheAppLosesFocus) {
  Boot();
  Seconds(35);
  world().SetFocus(false);
  Restart(false);  // killed in the background
  EXPECT_EQ(System().Playtime(), 30) << "kept when the app went to the background";
  EXPECT_EQ(Pref("SessionCount"), -1) << "losing focus is not a session";
  Seconds(25);
  world().Quit();
  Restart(false);
  EXPECT_EQ(Pref("SessionCount"), 1);
  EXPECT_EQ(System().Playtime(), 50);
  world().Quit();
  Restart(false);
  EXPECT_EQ(Pref("SessionCount"), 2);
}

// Each total starts at the largest int and is then pushed once more: 11 s give one playtime step,
// OnEarnMoney adds 5 and Quit adds a session. A sum that wrapped would come back negative.
TEST_F(AnalyticsTest, TotalsAndSessionsStopAtTheTopOfTheirRange) {
  constexpr int kMost = std::numeric_limits<int>::max();
  Boot();
  for (const char* key : {"SessionCount", "OverallPlaytime", "Earned"}) storage().Prefs().SetInt(key, kMost);
  storage().Flush();
  Restart(false);
  Seconds(11);
  System().OnEarnMoney(5);
  world().Quit();
  Restart(false);
  for (const char* key : {"SessionCount", "OverallPlaytime", "Earned"}) EXPECT_EQ(Pref(key), kMost) << key;
}

// The capped Earn reports 198700, the room left in the wallet, so the stored total is 500 + 198700
// = 199200. The spent total would be 200 + 3e9, past 2147483647, and stops there.
TEST_F(AnalyticsTest, TheWalletReportsEarnedAndSpentMoney) {
  Boot();
  Seconds(1);
  game::IAPSystem& wallet = *game::IAPSystem::Instance();
  ASSERT_TRUE(wallet.Earn(500));
  ASSERT_TRUE(wallet.Spend(200));
  ASSERT_FALSE(wallet.Spend(1000000)) << "a refused purchase reports nothing";
  ASSERT_TRUE(wallet.Earn(game::IAPSystem::MAX_MONEY)) << "capped: only what reached the wallet counts";
  // Gathered before the direct OnSpendMoney call below, so that the list holds just what the
  // wallet's own changes caused.
  const auto resources = [&] {
    std::vector<std::string> found;
    for (const auto& call : Analytics().Calls()) {
      if (call.operation == "resource") found.push_back(call.values.at(0).second + " " + call.values.at(1).second);
    }
    return found;
  }();
  EXPECT_EQ(resources, (std::vector<std::string>{"source 500", "sink 200", "source 198700"}));
  // A figure no int holds is counted up to the largest one, not wrapped.
  System().OnSpendMoney(3e9f);
  world().Quit();
  Restart(false);
  EXPECT_EQ(Pref("Earned"), 199200);
  EXPECT_EQ(Pref("Spend"), std::numeric_limits<int>::max());
}

// The placement is the call's name and three values follow it. Comparing the whole list also shows
// that each ad leaves a single record here.
TEST_F(AnalyticsTest, AdEventsNameTheirPlacement) {
  StartAds();
  Ads().TryToShowInterstitial(game::InterstitialPlacementTypes::Car_Suspension);
  Seconds(6);
  Ads().TryToShowRewarded(game::RewardedPlacementTypes::FreeMoney, [] {});
  Seconds(16);
  std::vector<std::string> ads;
  for (const auto& call : Analytics().Calls()) {
    if (call.operation == "ad") {
      ads.push_back(fmt::format("{} {} {} {}", call.name, call.values.at(0).second, call.values.at(1).second,
                                call.values.at(2).second));
    }
  }
  EXPECT_EQ(ads, (std::vector<std::string>{"Car_Suspension show interstitial local",
                                           "FreeMoney reward received rewarded video local"}));
}

// Loading a scene after Boot gives activation a second chance to run; neither another activate nor
// an "activate again" record may come of it.
TEST_F(AnalyticsTest, ProductAnalyticsIsActivatedOnceBeforeTheFirstScene) {
  Boot();
  Load("Start");
  Seconds(1);
  const auto& calls = Analytics().Calls();
  ASSERT_GE(calls.size(), 2u) << Record();
  EXPECT_EQ(calls[0].operation, "activate");
  EXPECT_EQ(calls[1].operation, "initialize") << "event analytics 0.5 s after the first frame";
  EXPECT_EQ(Analytics().CallsOf("activate", "").size(), 1u);
  EXPECT_EQ(Analytics().CallsOf("activate again", "").size(), 0u);
  EXPECT_TRUE(Analytics().ProductActive());
}

// The player's name, the account and the keys never reach analytics, nor the logs.
TEST_F(AnalyticsTest, NoCallCarriesTheNicknameOrAKey) {
  EnterGarage();
  storage().Prefs().SetString("username", "Zephyrine Quill");
  Seconds(200);
  game::IAPSystem::Instance()->Earn(300);
  Ads().TryToShowRewarded(game::RewardedPlacementTypes::FreeMoney, [] {});
  Seconds(700);
  const auto adsKey = services::AdsConfig::Load();
  const auto keys = services::AnalyticsConfig::Load();
  ASSERT_TRUE(adsKey && keys);
  std::string everything = Record();
  for (const auto& call : Stand().Calls()) everything += call.text + "\n";
  for (const auto& entry : world().GetLog().Entries()) everything += entry.text + "\n";
  ASSERT_NE(Record().find("Playtime:10_min"), std::string::npos) << "the record is not empty";
  // The name is searched by its parts, and two of the keys also by their first 12 characters, so a
  // split or shortened copy is found too.
  for (const std::string& secret :
       {std::string("Zephyrine"), std::string("Quill"), adsKey->appKey, keys->productApiKey, keys->eventGameKey,
        keys->eventSecretKey, adsKey->appKey.substr(0, 12), keys->eventSecretKey.substr(0, 12)}) {
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
