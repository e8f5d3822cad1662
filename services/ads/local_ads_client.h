#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/ads_answers.h"
#include "services/ads/ads_client.h"

namespace engine {
class World;
}

namespace services {

// The ad mediation service standing in on the device: ads load a while after they are cached,
// one full-screen ad is up at a time for its length and then closes itself (a video watched to
// the end reports finished, then closed as watched; closed early, only closed as unwatched), and
// every call is recorded. Time is the world's real clock; notices wait for the next service-notice
// phase at the soonest.
class LocalAdsClient final : public AdsClient {
 public:
  struct Counters {
    int cached = 0;  // loads started
    int loaded = 0;
    int failedToLoad = 0;
    int shown = 0;
    int showFailed = 0;
    int closed = 0;
    int expired = 0;
  };
  struct Call {
    double time = 0;  // real seconds
    std::string text;
    int repeats = 1;  // the same call made again at once is counted, not listed again
  };

  explicit LocalAdsClient(engine::World& world);
  ~LocalAdsClient() override;

  // The world's stand-in, made on first use; none when another client was installed.
  static LocalAdsClient& Of(engine::World& world);
  [[nodiscard]] static LocalAdsClient* Find(engine::World& world);

  [[nodiscard]] const AdsAnswers& Answers() const { return answers_; }
  void SetAnswers(const AdsAnswers& answers) { answers_ = answers; }

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] int StartedKinds() const { return kinds_; }
  [[nodiscard]] bool Loaded(AdKind kind) const { return Slot(kind).loaded; }
  [[nodiscard]] bool Loading(AdKind kind) const { return Slot(kind).loading; }
  [[nodiscard]] const Counters& CountersOf(AdKind kind) const { return Slot(kind).counters; }
  [[nodiscard]] bool BannerOnScreen() const { return bannerOnScreen_; }
  [[nodiscard]] std::optional<AdKind> FullScreenOnScreen() const { return onScreen_; }
  [[nodiscard]] double SecondsLeftOnScreen() const;
  [[nodiscard]] const std::vector<Call>& Calls() const { return calls_; }

  // The person closes the full-screen ad (a video unwatched). False when none is up.
  bool CloseOnScreen();

  // AdsClient.
  void Initialize(const std::string& appKey, int kinds) override;
  void SetSmartBanners(bool on) override;
  void SetTabletBanners(bool on) override;
  void MuteVideosWhenCallsMuted(bool on) override;
  void Cache(int kinds) override;
  [[nodiscard]] bool IsLoaded(AdKind kind) override;
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;
  void ShowBanner(BannerPosition position) override;
  void HideBanner() override;
  [[nodiscard]] std::string NetworkName() const override { return "local"; }

 private:
  struct KindSlot {
    bool loading = false;
    bool loaded = false;
    int load = 0;  // which load is held, so an old expiry leaves a newer ad alone
    Counters counters;
  };
  struct Notice {
    double due = 0;
    std::uint64_t order = 0;
    int show = 0;       // the full-screen show it ends, or 0
    bool ends = false;  // closes that show: dropped when the person closes it first
    std::function<void()> raise;
  };

  [[nodiscard]] KindSlot& Slot(AdKind kind);
  [[nodiscard]] const KindSlot& Slot(AdKind kind) const;
  [[nodiscard]] double Now() const;
  void Record(std::string text);
  void Post(double delay, std::function<void()> raise, int show = 0, bool ends = false);
  void Deliver();
  void FinishLoad(AdKind kind);
  void ShowFullScreen(AdKind kind);
  void EndShow(AdKind kind, bool watched);
  // The failure notice of one kind, for a show that cannot happen.
  void PostShowFailed(AdKind kind);

  engine::World& world_;
  int hook_ = 0;
  AdsAnswers answers_;
  bool started_ = false;
  int kinds_ = 0;
  std::array<KindSlot, 3> slots_;
  bool bannerOnScreen_ = false;
  std::optional<AdKind> onScreen_;
  double onScreenUntil_ = 0;
  int show_ = 0;  // the full-screen show up now
  int nextShow_ = 1;
  std::vector<Notice> notices_;
  std::uint64_t order_ = 0;
  std::vector<Call> calls_;
};

}  // namespace services
