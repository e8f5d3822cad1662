/*
 * Exercises the local ads client by playing out ad lifecycles and comparing the notices it raises,
 * in order, with expected lists. AdsAnswers decides how each kind of ad behaves: whether it fills,
 * how long it loads and lasts, and when it expires. A test sets the answers, starts the client
 * with a key, caches and shows ads, and lets time run; notices arrive only as frames pass.
 * NoticeLog turns them into strings, and Take empties it, so each check covers just the span since
 * the previous one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "services/ads/ads_answers.h"
#include "services/ads/ads_config.h"
#include "services/ads/local_ads_client.h"
#include "support/world_fixture.h"

namespace {

using services::AdKind;
using services::AdsAnswers;
using services::Bit;
using services::LocalAdsClient;

// As long as the application key the configuration test expects. Its first eight characters are
// also searched for on their own in the call record.
constexpr const char* kKey = "00112233445566778899aabbccddeeff0011223344556677";

// Every notice of a client, by name, in the order they came.
struct NoticeLog {
  explicit NoticeLog(services::AdsClient& client) : client_(client) { Listen(true); }
  ~NoticeLog() { Listen(false); }
  NoticeLog(const NoticeLog&) = delete;
  NoticeLog& operator=(const NoticeLog&) = delete;

  void Listen(bool on) {
    // Generic because the notices differ in type: those for a rewarded video loading and closing
    // pass a bool, the others nothing.
    const auto bind = [this, on](auto& notice, auto handler) {
      if (on) {
        notice.Add(this, handler);
      } else {
        notice.Remove(this, handler);
      }
    };
    bind(client_.onInitialized, &NoticeLog::Initialized);
    bind(client_.onBannerLoaded, &NoticeLog::BannerLoaded);
    bind(client_.onBannerFailedToLoad, &NoticeLog::BannerFailedToLoad);
    bind(client_.onBannerShown, &NoticeLog::BannerShown);
    bind(client_.onBannerShowFailed, &NoticeLog::BannerShowFailed);
    bind(client_.onBannerExpired, &NoticeLog::BannerExpired);
    bind(client_.onInterstitialLoaded, &NoticeLog::InterstitialLoaded);
    bind(client_.onInterstitialFailedToLoad, &NoticeLog::InterstitialFailedToLoad);
    bind(client_.onInterstitialShown, &NoticeLog::InterstitialShown);
    bind(client_.onInterstitialShowFailed, &NoticeLog::InterstitialShowFailed);
    bind(client_.onInterstitialClosed, &NoticeLog::InterstitialClosed);
    bind(client_.onInterstitialExpired, &NoticeLog::InterstitialExpired);
    bind(client_.onRewardedVideoLoaded, &NoticeLog::RewardedLoaded);
    bind(client_.onRewardedVideoFailedToLoad, &NoticeLog::RewardedFailedToLoad);
    bind(client_.onRewardedVideoShown, &NoticeLog::RewardedShown);
    bind(client_.onRewardedVideoShowFailed, &NoticeLog::RewardedShowFailed);
    bind(client_.onRewardedVideoClosed, &NoticeLog::RewardedClosed);
    bind(client_.onRewardedVideoFinished, &NoticeLog::RewardedFinished);
    bind(client_.onRewardedVideoExpired, &NoticeLog::RewardedExpired);
  }

  void Initialized() { heard.emplace_back("initialized"); }
  void BannerLoaded() { heard.emplace_back("banner loaded"); }
  void BannerFailedToLoad() { heard.emplace_back("banner failed to load"); }
  void BannerShown() { heard.emplace_back("banner shown"); }
  void BannerShowFailed() { heard.emplace_back("banner show failed"); }
  void BannerExpired() { heard.emplace_back("banner expired"); }
  void InterstitialLoaded() { heard.emplace_back("interstitial loaded"); }
  void InterstitialFailedToLoad() { heard.emplace_back("interstitial failed to load"); }
  void InterstitialShown() { heard.emplace_back("interstitial shown"); }
  void InterstitialShowFailed() { heard.emplace_back("interstitial show failed"); }
  void InterstitialClosed() { heard.emplace_back("interstitial closed"); }
  void InterstitialExpired() { heard.emplace_back("interstitial expired"); }
  void RewardedLoaded(bool) { heard.emplace_back("rewarded loaded"); }
  void RewardedFailedToLoad() { heard.emplace_back("rewarded failed to load"); }
  void RewardedShown() { heard.emplace_back("rewarded shown"); }
  void RewardedShowFailed() { heard.emplace_back("rewarded show failed"); }
  // The flag tells whether the video was watched to its end, and it gets two different strings so
  // that tests can tell the endings apart.
  void RewardedClosed(bool watched) {
    heard.emplace_back(watched ? "rewarded closed watched" : "rewarded closed early");
  }
  void RewardedFinished() { heard.emplace_back("rewarded finished"); }
  void RewardedExpired() { heard.emplace_back("rewarded expired"); }

  // What came since the last look.
  std::vector<std::string> Take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;

 private:
  services::AdsClient& client_;
};

class AdsStandInTest : public testing_support::WorldTest {
 protected:
  AdsStandInTest() : ads_(LocalAdsClient::Of(world())), log_(ads_) {}

  // Started for every kind, with each kind's first ad loaded.
  void StartLoaded(const AdsAnswers& answers = {}) {
    ads_.SetAnswers(answers);
    ads_.Initialize(kKey, services::kAllAdKinds);
    ads_.Cache(services::kAllAdKinds);
    Seconds(1.05);
    log_.Take();
  }

  LocalAdsClient& ads_;
  // Declared after ads_ because it is built from it. It is also destroyed before the base class,
  // so it unsubscribes while the fixture's world is still there.
  NoticeLog log_;
};

using Notices = std::vector<std::string>;

TEST_F(AdsStandInTest, AdsLoadAfterTheirDelayAndOneFullScreenAdStaysUpForItsLength) {
  ads_.Initialize(kKey, services::kAllAdKinds);
  EXPECT_TRUE(log_.Take().empty()) << "notices wait for the service-notice phase";
  ads_.Cache(services::kAllAdKinds);
  Frames();
  EXPECT_EQ(log_.Take(), Notices{"initialized"});
  // The two waits bracket the one-second load: nothing by 0.9 seconds, everything by 1.05. The
  // five-second interstitial is checked the same way below, with 4.9 and then 0.15.
  Seconds(0.9);
  EXPECT_TRUE(log_.Take().empty());
  Seconds(0.15);
  EXPECT_EQ(log_.Take(), (Notices{"interstitial loaded", "banner loaded", "rewarded loaded"}));

  ads_.ShowInterstitial();
  // Asked for in the same frame as the interstitial, which already holds the screen. The video was
  // loaded, so the refusal is due to the screen being taken.
  ads_.ShowRewardedVideo();
  Frames();
  EXPECT_EQ(log_.Take(), (Notices{"interstitial shown", "rewarded show failed"})) << "one full-screen ad at a time";
  EXPECT_EQ(ads_.FullScreenOnScreen(), AdKind::Interstitial);
  EXPECT_FALSE(ads_.Loaded(AdKind::Interstitial)) << "a shown ad is used up";
  Seconds(4.9);
  EXPECT_TRUE(log_.Take().empty());
  Seconds(0.15);
  EXPECT_EQ(log_.Take(), Notices{"interstitial closed"});
  EXPECT_FALSE(ads_.FullScreenOnScreen());
  EXPECT_EQ(ads_.CountersOf(AdKind::Interstitial).closed, 1);
}

TEST_F(AdsStandInTest, ARewardedVideoEndsAsItIsAnswered) {
  struct Case {
    const char* name;
    bool early;
    bool duplicate;
    bool closedByPerson;
    double endsAfter;
    Notices end;
  };
  // A full video lasts 15 seconds and one closed early half of that, 7.5. A doubled finish gives
  // the finished notice twice but still one close. The last row is ended by hand, so its time is
  // not used.
  const Case cases[] = {
      {"watched", false, false, false, 15, {"rewarded finished", "rewarded closed watched"}},
      {"finished twice", false, true, false, 15, {"rewarded finished", "rewarded finished", "rewarded closed watched"}},
      {"closed halfway", true, false, false, 7.5, {"rewarded closed early"}},
      {"closed by the person", false, false, true, 0, {"rewarded closed early"}},
  };
  // The client is started once. Later rows change the answers and cache a new video, since showing
  // the previous one used it up.
  bool started = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsAnswers answers;
    answers.closeRewardedEarly = c.early;
    answers.duplicateFinished = c.duplicate;
    if (!started) {
      StartLoaded(answers);
      started = true;
    } else {
      ads_.SetAnswers(answers);
      ads_.Cache(Bit(AdKind::RewardedVideo));
      Seconds(1.05);
      log_.Take();
    }
    ads_.ShowRewardedVideo();
    Frames();
    EXPECT_EQ(log_.Take(), Notices{"rewarded shown"});
    if (c.closedByPerson) {
      // The call reports at once that something was closed, while the closing notice is picked up
      // after the wait below.
      EXPECT_TRUE(ads_.CloseOnScreen());
    } else {
      // Stops a tenth of a second before the end, where the log must still be empty; the 0.15
      // after it crosses the end.
      Seconds(c.endsAfter - 0.1);
      EXPECT_TRUE(log_.Take().empty());
    }
    Seconds(0.15);
    EXPECT_EQ(log_.Take(), c.end);
    EXPECT_FALSE(ads_.FullScreenOnScreen());
    // Longer than a whole video, so an end timer left running after an early close would be heard
    // here.
    Seconds(20);
    EXPECT_TRUE(log_.Take().empty()) << "nothing more once it ended";
  }
}

TEST_F(AdsStandInTest, FailuresAreAnsweredWithTheirNotices) {
  struct Case {
    const char* setting;
    AdKind kind;
    Notices afterLoad;
    Notices afterShow;
  };
  // A failed load also makes the later show fail, as there is nothing to show. The silent row is
  // the odd one: the video loads, but showing it brings no notice and puts nothing on screen.
  const Case cases[] = {
      {"interstitial.fill=no", AdKind::Interstitial, {"interstitial failed to load"}, {"interstitial show failed"}},
      {"load=fail", AdKind::RewardedVideo, {"rewarded failed to load"}, {"rewarded show failed"}},
      {"show=fail", AdKind::Interstitial, {"interstitial loaded"}, {"interstitial show failed"}},
      {"rewarded.show=silent", AdKind::RewardedVideo, {"rewarded loaded"}, {}},
      {"banner.show=fail", AdKind::Banner, {"banner loaded"}, {"banner show failed"}},
  };
  ads_.Initialize(kKey, services::kAllAdKinds);
  Frames();
  log_.Take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Made anew for each case, so a setting from one row cannot leak into the next.
    AdsAnswers answers;
    const std::string setting = c.setting;
    // Splits at the first equals sign: "interstitial.fill=no" gives the key "interstitial.fill"
    // and the value "no".
    const std::size_t equals = setting.find('=');
    ASSERT_TRUE(services::ApplyAdsSetting(answers, setting.substr(0, equals), setting.substr(equals + 1), nullptr));
    ads_.SetAnswers(answers);
    ads_.Cache(Bit(c.kind));
    Seconds(1.05);
    EXPECT_EQ(log_.Take(), c.afterLoad);
    if (c.kind == AdKind::Interstitial) ads_.ShowInterstitial();
    if (c.kind == AdKind::RewardedVideo) ads_.ShowRewardedVideo();
    if (c.kind == AdKind::Banner) ads_.ShowBanner(services::BannerPosition::Top);
    // Twice the length of a rewarded video, so a late shown or closed notice would have arrived
    // and broken the comparison.
    Seconds(30);
    EXPECT_EQ(log_.Take(), c.afterShow);
    EXPECT_FALSE(ads_.FullScreenOnScreen());
  }
}

TEST_F(AdsStandInTest, ALoadedAdExpiresUnlessItIsOnScreen) {
  AdsAnswers answers;
  answers.interstitial.expire = 2;
  answers.rewarded.expire = 2;
  StartLoaded(answers);
  // Both full-screen ads are about 0.05 seconds old here and would expire at 2. The wait of 2.1
  // passes that moment for both, yet only the one not being shown expires.
  ads_.ShowRewardedVideo();
  Seconds(2.1);
  EXPECT_EQ(log_.Take(), (Notices{"rewarded shown", "interstitial expired"}));
  EXPECT_FALSE(ads_.Loaded(AdKind::Interstitial));
  EXPECT_EQ(ads_.FullScreenOnScreen(), AdKind::RewardedVideo) << "the video on screen does not expire";
  EXPECT_TRUE(ads_.Loaded(AdKind::Banner)) << "a banner without expiry stays";
}

TEST_F(AdsStandInTest, ANoticeTheHandlerCausesComesInALaterFrame) {
  // Expiring at once and caching again on every expiry must not spin inside one frame.
  struct Recache {
    LocalAdsClient* ads;
    int expiries = 0;
    void Expired() {
      ++expiries;
      // Asks for a new ad from inside the notice. With no delay and immediate expiry this would
      // loop without end if notices were delivered on the spot.
      ads->Cache(Bit(AdKind::Interstitial));
    }
  } recache{&ads_};
  AdsAnswers answers;
  answers.interstitial.expire = 0;
  answers.interstitial.delay = 0;
  ads_.onInterstitialExpired.Add(&recache, &Recache::Expired);
  StartLoaded(answers);
  // StartLoaded has already run about a second of this cycle, so the count restarts to cover just
  // the ten frames below.
  recache.expiries = 0;
  Frames(10);
  // A load and an expiry take turns, one in each frame, so ten frames hold about five expiries.
  // Four is allowed for the point in the cycle at which counting starts.
  EXPECT_GE(recache.expiries, 4) << "an expiry, a load, an expiry...";
  EXPECT_LE(recache.expiries, 5);
  // The listener is a local that dies with this function, while the client lives on in the
  // fixture, so it must be taken off here.
  ads_.onInterstitialExpired.Remove(&recache, &Recache::Expired);
}

TEST_F(AdsStandInTest, OnlyStartedKindsLoadAndTheKeyIsNeverRecorded) {
  // Caching before the start is not remembered either: two seconds later the only notice is the
  // failed show.
  ads_.Cache(services::kAllAdKinds);
  ads_.ShowInterstitial();
  Seconds(2);
  EXPECT_EQ(log_.Take(), Notices{"interstitial show failed"}) << "nothing loads before the start";

  ads_.Initialize("", services::kAllAdKinds);
  EXPECT_FALSE(ads_.Started()) << "no key, no start";
  // Every kind is cached below but only the rewarded video was started, so it alone loads, and the
  // banner's counter stays at 0.
  ads_.Initialize(kKey, Bit(AdKind::RewardedVideo));
  ads_.Cache(services::kAllAdKinds);
  Seconds(1.05);
  EXPECT_EQ(log_.Take(), (Notices{"initialized", "rewarded loaded"}));
  EXPECT_FALSE(ads_.Loading(AdKind::Interstitial));
  EXPECT_EQ(ads_.CountersOf(AdKind::Banner).cached, 0);

  std::string record;
  for (const auto& call : ads_.Calls()) record += call.text + "\n";
  // Finding the start call first proves that the record has content; otherwise the searches for
  // the key would succeed on an empty string.
  EXPECT_NE(record.find("start rewarded"), std::string::npos) << record;
  EXPECT_EQ(record.find(kKey), std::string::npos) << record;
  EXPECT_EQ(record.find("00112233"), std::string::npos) << "not even a part of it";
}

TEST(AdsAnswersTest, SettingsChangeWhatTheyNameAndABadOneChangesNothing) {
  AdsAnswers answers;
  std::string error;
  // A key without a kind reaches every kind it applies to, here both full-screen ones, while
  // "rewarded.delay" below changes that kind alone and leaves the interstitial at 1.
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "length", "20", &error)) << error;
  EXPECT_EQ(answers.interstitial.length, 20);
  EXPECT_EQ(answers.rewarded.length, 20);
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "rewarded.delay", "3.5", &error)) << error;
  EXPECT_EQ(answers.rewarded.delay, 3.5);
  EXPECT_EQ(answers.interstitial.delay, 1);
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "banner.expire", "30", &error)) << error;
  // The general key also overrides the 30 just given to the banner. Never is stored as a negative
  // number, since 0 means expiring at once.
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "expire", "never", &error)) << error;
  EXPECT_LT(answers.banner.expire, 0);
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "rewarded", "early", &error)) << error;
  ASSERT_TRUE(services::ApplyAdsSetting(answers, "duplicate", "yes", &error)) << error;
  EXPECT_TRUE(answers.closeRewardedEarly);
  EXPECT_TRUE(answers.duplicateFinished);

  const AdsAnswers before = answers;
  // Covers unknown keys and kinds, words that are not accepted, and numbers out of range such as a
  // delay of -1 or a length of 3601. A length is refused for banners, which have none.
  const std::pair<const char*, const char*> bad[] = {
      {"fill", "maybe"}, {"show", "ok!"},        {"delay", "-1"},      {"delay", "x"},  {"length", "3601"},
      {"banner.length", "5"}, {"video.fill", "no"}, {"expire", "soon"}, {"rewarded", "yes"}, {"speed", "1"},
      {"delay", ""},
  };
  for (const auto& [key, value] : bad) {
    // Each pair is tried on its own copy, so a setting that was partly applied shows up in the
    // comparison and does not carry over.
    AdsAnswers tried = answers;
    EXPECT_FALSE(services::ApplyAdsSetting(tried, key, value, &error)) << key << "=" << value;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(services::Describe(tried), services::Describe(before)) << key << "=" << value;
  }
}

TEST(AdsConfigTest, TheShippedApplicationKeyIsConfigured) {
  engine::World world;
  // Load takes no world, so this one is made current first; its log is then checked to show that
  // loading raised no message.
  const engine::World::Scope scope(world);
  const auto config = services::AdsConfig::Load();
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->appKey.size(), 48u);
  EXPECT_TRUE(world.GetLog().Entries().empty());
}

}  // namespace
