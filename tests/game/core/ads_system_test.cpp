#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/core/ads_manager.h"
#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "game/core/interstitial_cooldown_per_playtime_so.h"
#include "game/core/save_system.h"
#include "game/garage/car_selector_manager.h"
#include "tests/game/core/ads_fixture.h"

namespace {

using game::AdsSystem;
using game::InterstitialPlacementTypes;
using game::RewardedPlacementTypes;

// Names give the order of the calls. Where two requests are made, the first takes the full-screen
// guard and the second is the one the cases expect to be refused.
enum class Request {
  Interstitial,
  RewardedThenInterstitial,
  Rewarded,
  InterstitialThenRewarded,
  InterstitialThenRewardedLater,
};

// One row of the table below. The defaults describe a plain interstitial on a large device, so a
// row names just what differs. Designated initializers must follow the order of these fields, so a
// new field has to be placed where the rows can name it in turn.
struct FullScreenCase {
  const char* name = "";
  Request request = Request::Interstitial;
  std::vector<std::string> before = {};  // answers from the start
  std::vector<std::string> after = {};   // answers once the first ads are in
  int memoryMB = 4096;
  bool removeAds = false;
  bool cooldown = false;  // the cooldown was restarted just before
  double seconds = 0;     // from the request to the end of the case
  // Order counts, and a line listed twice must occur twice.
  std::vector<std::string> logs = {};    // in this order, after the request
  std::vector<std::string> absent = {};  // not after the request
  // The exact number of payouts. The default of 0 makes each row that doesn't set it also check
  // that nothing was paid.
  int rewards = 0;
};

// GoogleTest finds this through the argument's type, so it must stay in the namespace of
// FullScreenCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const FullScreenCase& c, std::ostream* out) { *out << c.name; }

// Serves both TEST_P and TEST_F. Only the TEST_P body has a parameter, so a TEST_F on this fixture
// must not call GetParam.
class FullScreenTest : public testing_support::AdsTest, public testing::WithParamInterface<FullScreenCase> {};

// Every way a full-screen request can go, driven by the stand-in; each ends with the guard down.
TEST_P(FullScreenTest, EndsAsTheStandInAnswers) {
  const FullScreenCase& c = GetParam();
  // These must be in place before StartAds, because the first ads load during its 4.5 s. With
  // "interstitial.fill=no" set any later, an interstitial would already be loaded and the load
  // timeout would not be reached.
  for (const std::string& setting : c.before) Answer(setting);
  StartAds(c.memoryMB);
  for (const std::string& setting : c.after) Answer(setting);
  if (c.removeAds) game::IAPSystem::Instance()->EnableRemoveAds();
  if (c.cooldown) Ads().ClearAdsTimer();
  int rewards = 0;
  const auto reward = [&rewards] { ++rewards; };

  // Taken after the setup and right before the request, so lines from booting, the first loads or
  // removing ads can neither satisfy nor break a case.
  const std::size_t from = LogSize();
  switch (c.request) {
    case Request::Interstitial: Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial); break;
    case Request::RewardedThenInterstitial:
      Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, reward);
      Ads().TryToShowInterstitial(InterstitialPlacementTypes::Car_Color);
      break;
    case Request::Rewarded: Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, reward); break;
    case Request::InterstitialThenRewarded:
      Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
      Ads().TryToShowRewarded(RewardedPlacementTypes::FreeMoney, reward);
      break;
    case Request::InterstitialThenRewardedLater:
      Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
      Seconds(3);
      Ads().TryToShowRewarded(RewardedPlacementTypes::FreeMoney, reward);
      break;
  }
  // Counts from the last request. For InterstitialThenRewardedLater the 3 s pause above comes on
  // top, so a row with 6 seconds ends 9 s after its interstitial was asked for.
  Seconds(c.seconds);

  const std::string log = LogSince(from);
  std::size_t at = 0;
  for (const std::string& line : c.logs) {
    // The newline pins the end of the log line but not its start. The search resumes behind the
    // previous match, which enforces the order: "Interstitial failed to load" on both sides of the
    // timeout line needs two separate entries. After a miss the position stays put, so the
    // remaining lines are still checked.
    const std::size_t found = log.find(line + "\n", at);
    EXPECT_NE(found, std::string::npos) << "\"" << line << "\" in this order in\n" << log;
    if (found != std::string::npos) at = found + line.size();
  }
  // Searched without the newline, so the text is forbidden anywhere within a line, even with more
  // text after it.
  for (const std::string& line : c.absent) EXPECT_EQ(log.find(line), std::string::npos) << line << " in\n" << log;
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_FALSE(Ads().IsShowingAnyFullscreen()) << "the guard is down again";
}

// Durations are chosen against the limits in the logs: 11 s passes the 10 s wait for a shown
// notice, and 121 s passes the 120 s wait for an end while a 200 s ad is still running. 4095 MB is
// one below the smallest accepted size. In DuplicateFinishedPaysOnce the second notice is reported
// before the close and before OnRewardedWatched, so the payout comes after the close and happens
// once. The name of each row becomes part of the test name, so it must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ads, FullScreenTest,
    testing::Values(
        FullScreenCase{.name = "Accepted",
                       .request = Request::Interstitial,
                       .seconds = 6,
                       .logs = {"Interstitial shown", "Interstitial closed"}},
        FullScreenCase{.name = "RefusedOnASmallDevice",
                       .request = Request::Interstitial,
                       .memoryMB = 4095,
                       .seconds = 6,
                       .logs = {"[Ads] Interstitial Default_Interstitial not shown: the device is too small"},
                       .absent = {"Interstitial shown"}},
        FullScreenCase{.name = "RefusedWithAdsRemoved",
                       .request = Request::Interstitial,
                       .removeAds = true,
                       .seconds = 6,
                       .logs = {"[Ads] Interstitial Default_Interstitial not shown: ads are removed"},
                       .absent = {"Interstitial shown"}},
        FullScreenCase{.name = "RefusedInTheCooldown",
                       .request = Request::Interstitial,
                       .cooldown = true,
                       .seconds = 6,
                       .logs = {"[Ads] Interstitial Default_Interstitial not shown: the cooldown has not passed"},
                       .absent = {"Interstitial shown"}},
        FullScreenCase{.name = "RefusedWhileAnotherIsUp",
                       .request = Request::RewardedThenInterstitial,
                       .seconds = 16,
                       .logs = {"[Ads] Interstitial Car_Color not shown: another full-screen ad is up",
                                "Rewarded video shown", "OnRewardedWatched"},
                       .absent = {"Interstitial shown"},
                       .rewards = 1},
        FullScreenCase{.name = "LoadTimedOut",
                       .request = Request::Interstitial,
                       .before = {"interstitial.fill=no"},
                       .seconds = 6,
                       .logs = {"Interstitial failed to load", "Interstitial ad load timed out.",
                                "Interstitial failed to load"},
                       .absent = {"Interstitial shown"}},
        FullScreenCase{.name = "ShowFailed",
                       .request = Request::Interstitial,
                       .after = {"interstitial.show=fail"},
                       .seconds = 6,
                       .logs = {"Interstitial show failed"},
                       .absent = {"Interstitial shown"}},
        FullScreenCase{.name = "ExpiredBeforeItsShow",
                       .request = Request::Interstitial,
                       .before = {"interstitial.fill=no"},
                       .after = {"interstitial.fill=yes", "interstitial.expire=0"},
                       .seconds = 3,
                       .logs = {"Interstitial loaded", "Interstitial expired"},
                       .absent = {"Interstitial shown", "Interstitial show failed"}},
        FullScreenCase{.name = "SilentClientEndedByTheWatchdog",
                       .request = Request::Interstitial,
                       .after = {"interstitial.show=silent"},
                       .seconds = 11,
                       .logs = {"[Ads] Interstitial: no shown notice within 10 s; ended as a show failure"}},
        FullScreenCase{.name = "NeverClosedEndedByTheWatchdog",
                       .request = Request::Interstitial,
                       .after = {"interstitial.length=200"},
                       .seconds = 121,
                       .logs = {"Interstitial shown",
                                "[Ads] Interstitial: no end notice within 120 s; ended as a show failure"}},
        FullScreenCase{.name = "RewardedWatched",
                       .request = Request::Rewarded,
                       .seconds = 16,
                       .logs = {"Rewarded video shown", "Rewarded video closed, finished: true", "OnRewardedWatched"},
                       .rewards = 1},
        FullScreenCase{.name = "RewardedClosedEarly",
                       .request = Request::Rewarded,
                       .after = {"rewarded=early"},
                       .seconds = 16,
                       .logs = {"Rewarded video closed, finished: false",
                                "[Ads] Rewarded video: no reward, the video was closed before its end"},
                       .absent = {"OnRewardedWatched"}},
        FullScreenCase{.name = "DuplicateFinishedPaysOnce",
                       .request = Request::Rewarded,
                       .after = {"duplicate=yes"},
                       .seconds = 16,
                       .logs = {"[Ads] Rewarded video finished with no reward waiting: nothing granted",
                                "Rewarded video closed, finished: true", "OnRewardedWatched"},
                       .rewards = 1},
        FullScreenCase{.name = "RewardedLoadTimedOut",
                       .request = Request::Rewarded,
                       .before = {"rewarded.fill=no"},
                       .seconds = 8,
                       .logs = {"Rewarded ad load timed out.",
                                "[Ads] Rewarded video: no reward, its video did not load"},
                       .absent = {"OnRewardedWatched"}},
        FullScreenCase{.name = "RewardedSilentEndedByTheWatchdog",
                       .request = Request::Rewarded,
                       .after = {"rewarded.show=silent"},
                       .seconds = 11,
                       .logs = {"[Ads] Rewarded video: no shown notice within 10 s; ended as a show failure",
                                "[Ads] Rewarded video: no reward, its video never ended"}},
        FullScreenCase{.name = "RewardedWhileAnInterstitialIsPreparedIsLost",
                       .request = Request::InterstitialThenRewarded,
                       .seconds = 20,
                       .logs = {"[Ads] Rewarded video FreeMoney not shown: another full-screen ad is up",
                                "Interstitial shown", "Interstitial closed"},
                       .absent = {"Rewarded video shown", "OnRewardedWatched"}},
        FullScreenCase{.name = "ABackgroundVideoExpiringLeavesTheInterstitialUp",
                       .request = Request::InterstitialThenRewardedLater,
                       .before = {"rewarded.expire=2"},
                       .seconds = 6,
                       .logs = {"Interstitial shown", "Rewarded video expired",
                                "[Ads] Rewarded video FreeMoney not shown: another full-screen ad is up",
                                "Interstitial closed"},
                       .absent = {"Rewarded video shown"}}),
    [](const testing::TestParamInfo<FullScreenCase>& param) { return std::string(param.param.name); });

// Pins the cooldown's boundary: still refused at exactly 60 s, allowed one frame later, so the
// elapsed time must be greater than the limit and not merely equal.
TEST_F(FullScreenTest, TheCooldownCountsSixtySecondsFromTheClose) {
  // Quarter-second frames keep every time exact, so "exactly 60 s" is exactly that.
  RegisterPlayer();
  ASSERT_TRUE(world().Scenes().LoadScene("Start"));
  // Takes multiples of 0.25 only, since the cast drops the rest: 59.75 gives 239 frames, while 0.3
  // would give one frame and lose 0.05 s.
  const auto step = [this](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 4); ++i) world().Step(0.25);
  };
  step(5);
  EXPECT_TRUE(Ads().IsReadyToShowInterstitial()) << "the first interstitial is never held back";
  Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
  double closedAt = -1;
  // Steps frame by frame for at most 10 s, so closedAt is the clock time of the very frame that
  // logged the close. A longer step would record a later time and shift the checks that follow.
  for (int i = 0; i < 40 && closedAt < 0; ++i) {
    world().Step(0.25);
    if (LogCount("Interstitial closed") > 0) closedAt = world().GetClock().Time();
  }
  ASSERT_GT(closedAt, 0);
  step(59.75);
  EXPECT_FALSE(Ads().IsReadyToShowInterstitial()) << "59.75 s after the close";
  step(0.25);
  EXPECT_EQ(world().GetClock().Time() - closedAt, 60.0);
  EXPECT_FALSE(Ads().IsReadyToShowInterstitial()) << "exactly 60 s after the close";
  step(0.25);
  EXPECT_TRUE(Ads().IsReadyToShowInterstitial()) << "60.25 s after the close";
}

// Counts the ad-break signals.
struct BreakCounter {
  int breaks = 0;
  void Heard() { ++breaks; }
};

// Each load of "Main" enters the garage again. A second idle chain would show as extra signals, 24
// instead of 12 in the 60 s counted here, and a second client start as another "Initializing SDK"
// line.
TEST_F(FullScreenTest, ALaterGarageEntryAddsNoIdleChainAndStartsTheClientOnce) {
  EnterGarage();
  Load("Main");
  Frames();
  Load("Main");
  Seconds(200);
  EXPECT_EQ(LogCount("Initializing SDK"), 1u);
  BreakCounter counter;
  AdsSystem::OnNeedToShowAdPause.Add(&counter, &BreakCounter::Heard);
  Seconds(60);
  // The event is static and was given the address of a local, so the listener has to go before
  // counter does. Otherwise a later signal would call into a dead object.
  AdsSystem::OnNeedToShowAdPause.Remove(&counter, &BreakCounter::Heard);
  EXPECT_EQ(counter.breaks, 12) << "one check every 5 s";
}

class MemoryTest : public testing_support::AdsTest, public testing::WithParamInterface<int> {};

// Runs on both sides of the limit: 4096 MB gets all ad kinds and the banner, 4095 MB gets rewarded
// video alone.
TEST_P(MemoryTest, BelowFourGigabytesADeviceGetsRewardedVideoOnly) {
  const bool all = GetParam() >= 4096;
  StartAds(GetParam());
  EXPECT_EQ(Stand().StartedKinds(), all ? services::kAllAdKinds : services::Bit(services::AdKind::RewardedVideo));
  EXPECT_EQ(Stand().BannerOnScreen(), all);
  EXPECT_EQ(Lines("Banner show"), all ? 1u : 0u);
  EXPECT_EQ(AdsSystem::IsLowEndDevice(), !all);
  Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
  int rewards = 0;
  // Gives the interstitial time to close. While it was up, the video request would be refused and
  // the reward lost on the larger device.
  Seconds(6);
  Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [&rewards] { ++rewards; });
  Seconds(16);
  EXPECT_EQ(Lines("Interstitial closed"), all ? 1u : 0u);
  EXPECT_EQ(rewards, 1);
}

INSTANTIATE_TEST_SUITE_P(Ads, MemoryTest, testing::Values(4096, 4095));

// Checks the banner first, so that its absence afterwards is the effect of the removal. It must
// vanish within the call itself, as no frame runs before the next check.
TEST_F(FullScreenTest, RemovedAdsStopBannerInterstitialsAndBreaksButNotRewardedVideo) {
  StartAds();
  ASSERT_TRUE(Stand().BannerOnScreen());
  game::IAPSystem::Instance()->EnableRemoveAds();
  EXPECT_FALSE(Stand().BannerOnScreen());
  EXPECT_FALSE(Ads().IsReadyToShowInterstitial());
  EXPECT_FALSE(Ads().IsReadyToShowBanner());
  // An expired banner loads again but is not shown.
  Answer("banner.expire=0");
  // Asks for a banner again with an expiry of zero, so banners keep loading and expiring while ads
  // are removed. None of these loads may bring one back on screen.
  Stand().Cache(services::Bit(services::AdKind::Banner));
  BreakCounter counter;
  AdsSystem::OnNeedToShowAdPause.Add(&counter, &BreakCounter::Heard);
  Seconds(200);
  AdsSystem::OnNeedToShowAdPause.Remove(&counter, &BreakCounter::Heard);
  EXPECT_EQ(counter.breaks, 0);
  EXPECT_FALSE(Stand().BannerOnScreen());

  int rewards = 0;
  Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [&rewards] { ++rewards; });
  Seconds(16);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Ads().Data.RVWatchedCount, 1);
}

// The first 16 s cover the whole video, so the following 60 s put its close more than 60 s back
// and the cooldown is over. Only from that ready state does the second half prove anything: had an
// early close restarted the cooldown, the last readiness check would fail.
TEST_F(FullScreenTest, AWatchedVideoRestartsTheInterstitialCooldownAndAnEarlyCloseDoesNot) {
  StartAds();
  Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [] {});
  Seconds(16);
  EXPECT_FALSE(Ads().IsReadyToShowInterstitial());
  Seconds(60);
  ASSERT_TRUE(Ads().IsReadyToShowInterstitial());
  Answer("rewarded=early");
  Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [] {});
  Seconds(16);
  EXPECT_TRUE(Ads().IsReadyToShowInterstitial());
  EXPECT_EQ(Ads().Data.RVWatchedCount, 1);
}

// Signed overflow is undefined in C++, so a count at the largest int must stay there when another
// ad is watched instead of being incremented.
TEST_F(FullScreenTest, TheWatchCountsStopAtTheTopOfTheirRange) {
  StartAds();
  constexpr int kMost = std::numeric_limits<int>::max();
  Ads().Data.InterWatchedCount = kMost;
  Ads().Data.RVWatchedCount = kMost;
  Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
  Seconds(16);
  Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [] {});
  Seconds(16);
  EXPECT_EQ(Ads().Data.InterWatchedCount, kMost);
  EXPECT_EQ(Ads().Data.RVWatchedCount, kMost);
}

TEST_F(FullScreenTest, TheTuningRecordIsWrittenBeforeEveryFullScreenAd) {
  StartAds();
  game::SaveSystem& save = *game::SaveSystem::Instance();
  const auto stored = RecordOnDisk("TuningData");
  save.TuningData.CarsTuningData.begin()->second.SpeedLevel = 2;
  ASSERT_EQ(RecordOnDisk("TuningData"), stored) << "changed in memory only";
  Ads().TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [] {});
  // Read with no frame run since the request, so the record must be written inside
  // TryToShowRewarded itself and not when the video appears.
  const auto beforeVideo = RecordOnDisk("TuningData");
  EXPECT_NE(beforeVideo, stored);
  // A different level from the one just saved, since writing the same value again would leave the
  // record equal and hide a missing save.
  save.TuningData.CarsTuningData.begin()->second.SpeedLevel = 3;
  Seconds(16 + 61);  // the watched video restarted the interstitial cooldown
  Ads().TryToShowInterstitial(InterstitialPlacementTypes::Default_Interstitial);
  EXPECT_NE(RecordOnDisk("TuningData"), beforeVideo);
}

// Covers two stray notices with different answers. After the early close no action is waiting, so
// the notice finds nothing to pay. Before the next video is shown an action does wait, and the
// notice must neither pay it nor use it up.
TEST_F(FullScreenTest, AVideoThatEndsUnwatchedDropsItsActionForGood) {
  StartAds();
  Answer("rewarded=early");
  int rewards = 0;
  Ads().TryToShowRewarded(RewardedPlacementTypes::FreeMoney, [&rewards] { ++rewards; });
  Seconds(10);
  ASSERT_EQ(Lines("Rewarded video closed, finished: false"), 1u);
  // A late or stray end notice must not pay the dropped reward.
  Stand().onRewardedVideoFinished.Raise();
  Seconds(1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(Lines("[Ads] Rewarded video finished with no reward waiting: nothing granted"), 1u);
  EXPECT_EQ(Ads().Data.RVWatchedCount, 0);

  // Nor a stray one that comes before the next video is on screen; that video still pays once.
  Answer("rewarded=watch");
  Ads().TryToShowRewarded(RewardedPlacementTypes::FreeMoney, [&rewards] { ++rewards; });
  Stand().onRewardedVideoFinished.Raise();
  Frames(2);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(Lines("[Ads] Rewarded video finished before it was shown: nothing granted"), 1u);
  Seconds(20);
  EXPECT_EQ(rewards, 1);
}

TEST_F(FullScreenTest, TheAdManagersRequestsCarryTheirPlacements) {
  StartAds();
  struct Placements {
    std::vector<InterstitialPlacementTypes> shown;
    void Heard(InterstitialPlacementTypes type) { shown.push_back(type); }
  } placements;
  AdsSystem::OnShowInterstitial.Add(&placements, &Placements::Heard);
  auto* manager = world().FindObjectOfType<game::AdsManager>();
  ASSERT_NE(manager, nullptr) << "with the kept systems";
  manager->ShowInterstitialAdColor();
  // Long enough for the ad to run and the 60 s cooldown after its close to pass. With a shorter
  // wait the second request would be refused and just one placement recorded.
  Seconds(70);
  manager->ShowInterstitialAdNumber();
  Seconds(70);
  AdsSystem::OnShowInterstitial.Remove(&placements, &Placements::Heard);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(placements.shown,
            (std::vector{InterstitialPlacementTypes::Car_Color, InterstitialPlacementTypes::Car_Number}));
  EXPECT_EQ(Ads().Data.InterWatchedCount, 2);
}

// The limits are exclusive: 300 still gives the default 60 and 301 gives 45, 900 still gives 45
// and 901 gives 30.
TEST(InterstitialCooldownPerPlaytimeTest, TakesTheLongestPlaytimeBelowTheOneAsked) {
  const game::InterstitialCooldownPerPlaytimeSO table{60, {300, 900}, {45, 30}};
  const std::pair<int, int> cases[] = {{0, 60}, {300, 60}, {301, 45}, {900, 45}, {901, 30}, {100000, 30}};
  for (const auto& [playtime, cooldown] : cases) EXPECT_EQ(table.GetCooldown(playtime), cooldown) << playtime;
  // A playtime of 1000 lies past 900, the second limit, which has no second cooldown. The result
  // is the default 60, not the 45 that belongs to the limit before it.
  const game::InterstitialCooldownPerPlaytimeSO unpaired{60, {300, 900}, {45}};
  EXPECT_EQ(unpaired.GetCooldown(1000), 60) << "a playtime without its cooldown falls back to the default";
}

}  // namespace
