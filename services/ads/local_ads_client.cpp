/*
 * Simulates an ad service on the world's clock: calls update the state and queue their outcomes as
 * timed notices, which the frame hook later delivers as events. Caching leads through FinishLoad
 * to a loaded slot; a full-screen show uses that slot up and queues its shown and closing notices,
 * and EndShow frees the screen again. Initialize has to succeed first, since before it caching
 * does nothing and shows are refused.
 */
#include "services/ads/local_ads_client.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace services {

namespace {

// The enum values are bits (1, 2, 4), so they cannot index the three slots directly.
std::size_t IndexOf(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return 0;
    case AdKind::Banner: return 1;
    case AdKind::RewardedVideo: return 2;
  }
  return 0;
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

LocalAdsClient::LocalAdsClient(engine::World& world) : world_(world) {
  // The hook captures `this`, so the destructor has to remove it, and world_ must still be valid
  // then.
  hook_ = world.AddFrameHook(engine::FramePhase::ServiceNotices, [this] { Deliver(); });
}

LocalAdsClient::~LocalAdsClient() { world_.RemoveFrameHook(hook_); }

LocalAdsClient& LocalAdsClient::Of(engine::World& world) {
  auto* local = dynamic_cast<LocalAdsClient*>(&AdsClient::Of(world));
  // Throws because a reference cannot be empty; Find answers the same case with null.
  if (local == nullptr) throw std::logic_error("the world's ad client is not the local stand-in");
  return *local;
}

LocalAdsClient* LocalAdsClient::Find(engine::World& world) {
  return dynamic_cast<LocalAdsClient*>(AdsClient::Find(world));
}

LocalAdsClient::KindSlot& LocalAdsClient::Slot(AdKind kind) { return slots_[IndexOf(kind)]; }
const LocalAdsClient::KindSlot& LocalAdsClient::Slot(AdKind kind) const { return slots_[IndexOf(kind)]; }

double LocalAdsClient::Now() const { return world_.GetClock().UnscaledTime(); }

// Clamped at 0 because the closing notice waits for a frame phase, so the clock can pass
// onScreenUntil_ while the ad still counts as up.
double LocalAdsClient::SecondsLeftOnScreen() const { return onScreen_ ? std::max(0.0, onScreenUntil_ - Now()) : 0; }

void LocalAdsClient::Record(std::string text) {
  // Only the latest entry is compared: calls A, A, B, A give three entries, the first with repeats
  // 2 and the time of its first call.
  if (!calls_.empty() && calls_.back().text == text) {
    ++calls_.back().repeats;
    return;
  }
  calls_.push_back(Call{Now(), std::move(text), 1});
}

void LocalAdsClient::Post(double delay, std::function<void()> raise, int show, bool ends) {
  // order_ grows with each post, so notices due at the same moment are raised in the order they
  // were posted.
  notices_.push_back(Notice{Now() + delay, order_++, show, ends, std::move(raise)});
}

void LocalAdsClient::Deliver() {
  // Only what was due as the phase began: a handler's own call is answered in a later frame.
  const double now = Now() + 1e-9;
  // Due notices are moved out before the first is raised, because a handler may call Post and
  // change notices_ during the loop.
  std::vector<Notice> due;
  std::erase_if(notices_, [&](Notice& notice) {
    if (notice.due > now) return false;
    due.push_back(std::move(notice));
    return true;
  });
  std::sort(due.begin(), due.end(),
            [](const Notice& a, const Notice& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (const Notice& notice : due) notice.raise();
}

void LocalAdsClient::Initialize(const std::string& appKey, int kinds) {
  if (started_) {
    Record("start again: ignored");
    return;
  }
  // The key itself is a credential: only its presence is recorded.
  if (appKey.empty()) {
    Record("start refused: no application key");
    engine::LogTo(world_, engine::LogLevel::Warning, "Ads: start refused: no application key");
    return;
  }
  Record("start " + KindsToString(kinds) + " with its application key");
  // Set only past the key check, so a start refused for an empty key can be tried again.
  started_ = true;
  kinds_ = kinds & kAllAdKinds;
  Post(0, [this] { onInitialized.Raise(); });
}

void LocalAdsClient::SetSmartBanners(bool on) { Record(fmt::format("smart banners {}", OnOff(on))); }
void LocalAdsClient::SetTabletBanners(bool on) { Record(fmt::format("tablet banners {}", OnOff(on))); }
void LocalAdsClient::MuteVideosWhenCallsMuted(bool on) {
  Record(fmt::format("mute videos when calls are muted {}", OnOff(on)));
}

void LocalAdsClient::Cache(int kinds) {
  Record("cache " + KindsToString(kinds) + (started_ ? "" : ": not started"));
  if (!started_) return;
  for (const AdKind kind : {AdKind::Interstitial, AdKind::Banner, AdKind::RewardedVideo}) {
    // A kind must be asked for here and also named at the start: started with 3, Cache(6) loads
    // the banner alone.
    if (!Holds(kinds, kind) || !Holds(kinds_, kind)) continue;
    KindSlot& slot = Slot(kind);
    if (slot.loaded || slot.loading) continue;
    slot.loading = true;
    ++slot.counters.cached;
    // The delay is fixed now, but fill and loadFails are read in FinishLoad, so answers changed
    // during the wait still decide the outcome.
    Post(answers_.Of(kind).delay, [this, kind] { FinishLoad(kind); });
  }
}

void LocalAdsClient::FinishLoad(AdKind kind) {
  KindSlot& slot = Slot(kind);
  // Cleared before any event is raised, so a failure handler can call Cache again straight away.
  slot.loading = false;
  const AdsAnswers::Kind& answers = answers_.Of(kind);
  if (!answers.fill || answers.loadFails) {
    ++slot.counters.failedToLoad;
    switch (kind) {
      case AdKind::Interstitial: onInterstitialFailedToLoad.Raise(); break;
      case AdKind::Banner: onBannerFailedToLoad.Raise(); break;
      case AdKind::RewardedVideo: onRewardedVideoFailedToLoad.Raise(); break;
    }
    return;
  }
  slot.loaded = true;
  // The expiry notice captures this number. If load 1 is shown and load 2 arrives before the first
  // expiry falls due, the slot holds 2 and the old notice does nothing.
  const int load = ++slot.load;
  ++slot.counters.loaded;
  if (answers.expire >= 0) {
    Post(answers.expire, [this, kind, load] {
      KindSlot& held = Slot(kind);
      if (!held.loaded || held.load != load) return;
      held.loaded = false;
      ++held.counters.expired;
      switch (kind) {
        case AdKind::Interstitial: onInterstitialExpired.Raise(); break;
        case AdKind::Banner: onBannerExpired.Raise(); break;
        case AdKind::RewardedVideo: onRewardedVideoExpired.Raise(); break;
      }
    });
  }
  switch (kind) {
    case AdKind::Interstitial: onInterstitialLoaded.Raise(); break;
    case AdKind::Banner: onBannerLoaded.Raise(); break;
    case AdKind::RewardedVideo: onRewardedVideoLoaded.Raise(false); break;
  }
}

bool LocalAdsClient::IsLoaded(AdKind kind) {
  const bool loaded = Slot(kind).loaded;
  Record(fmt::format("is {} loaded: {}", ToString(kind), loaded ? "yes" : "no"));
  return loaded;
}

void LocalAdsClient::PostShowFailed(AdKind kind) {
  Post(0, [this, kind] {
    ++Slot(kind).counters.showFailed;
    switch (kind) {
      case AdKind::Interstitial: onInterstitialShowFailed.Raise(); break;
      case AdKind::Banner: onBannerShowFailed.Raise(); break;
      case AdKind::RewardedVideo: onRewardedVideoShowFailed.Raise(); break;
    }
  });
}

void LocalAdsClient::ShowInterstitial() { ShowFullScreen(AdKind::Interstitial); }
void LocalAdsClient::ShowRewardedVideo() { ShowFullScreen(AdKind::RewardedVideo); }

void LocalAdsClient::ShowFullScreen(AdKind kind) {
  KindSlot& slot = Slot(kind);
  // An empty text means the show may go ahead. The first test that matches gives the recorded
  // reason, so a kind that was not started is reported as that even while another ad is up.
  const char* refusal = !started_ || !Holds(kinds_, kind) ? ": not started"
                        : onScreen_                       ? ": another ad is up"
                        : !slot.loaded                    ? ": none loaded"
                                                          : "";
  Record(fmt::format("show {}{}", ToString(kind), refusal));
  if (*refusal != '\0') return PostShowFailed(kind);
  // The ad is used up before the answer is looked at, so a failed or silent show also needs a new
  // Cache; a refusal above leaves the slot as it was.
  slot.loaded = false;
  const AdsAnswers::Kind& answers = answers_.Of(kind);
  if (answers.show == AdsAnswers::Show::Fail) return PostShowFailed(kind);
  if (answers.show == AdsAnswers::Show::Silent) return;
  const int show = nextShow_++;
  // An interstitial counts as watched whatever the flag says. A video closed early stays up for
  // half its length, 7.5 s of the default 15.
  const bool watched = kind != AdKind::RewardedVideo || !answers_.closeRewardedEarly;
  const double length = watched ? answers.length : answers.length / 2;
  show_ = show;
  // Taken at once, not when the shown notice arrives, so a second show in the same frame is
  // refused.
  onScreen_ = kind;
  onScreenUntil_ = Now() + length;
  Post(0, [this, kind] {
    ++Slot(kind).counters.shown;
    if (kind == AdKind::Interstitial) {
      onInterstitialShown.Raise();
    } else {
      onRewardedVideoShown.Raise();
    }
  }, show);
  // Posted after the shown notice, so even a length of 0 reports shown before closed.
  Post(length, [this, kind, show, watched] {
    if (show_ == show) EndShow(kind, watched);
  }, show, true);
}

void LocalAdsClient::EndShow(AdKind kind, bool watched) {
  // The screen is freed before any event is raised, so a handler can already show the next
  // full-screen ad.
  onScreen_.reset();
  show_ = 0;
  ++Slot(kind).counters.closed;
  if (kind == AdKind::Interstitial) {
    onInterstitialClosed.Raise();
    return;
  }
  if (watched) {
    onRewardedVideoFinished.Raise();
    if (answers_.duplicateFinished) onRewardedVideoFinished.Raise();
  }
  onRewardedVideoClosed.Raise(watched);
}

bool LocalAdsClient::CloseOnScreen() {
  if (!onScreen_) return false;
  const AdKind kind = *onScreen_;
  const int show = show_;
  Record(fmt::format("{} closed by the person", ToString(kind)));
  // Drops the timed end but keeps a pending shown notice, which has the same show number with
  // `ends` false; closing right after the show still reports shown first.
  std::erase_if(notices_, [show](const Notice& notice) { return notice.ends && notice.show == show; });
  onScreenUntil_ = Now();
  Post(0, [this, kind, show] {
    // Deliver may already have taken out the timed end when a handler calls CloseOnScreen. That
    // end then runs first and show_ moves on, so this one must not end the show twice.
    if (show_ == show) EndShow(kind, false);
  }, show, true);
  return true;
}

void LocalAdsClient::ShowBanner(BannerPosition position) {
  const KindSlot& slot = Slot(AdKind::Banner);
  const char* refusal = !started_ || !Holds(kinds_, AdKind::Banner) ? ": not started"
                        : !slot.loaded                              ? ": none loaded"
                                                                    : "";
  Record(fmt::format("show banner {}{}", position == BannerPosition::Top ? "top" : "bottom", refusal));
  if (*refusal != '\0') return PostShowFailed(AdKind::Banner);
  if (answers_.banner.show == AdsAnswers::Show::Fail) return PostShowFailed(AdKind::Banner);
  if (answers_.banner.show == AdsAnswers::Show::Silent) return;
  // Unlike a full-screen show, this leaves the slot loaded, so the banner can be shown again
  // without a new Cache. A full-screen ad being up does not refuse it either.
  bannerOnScreen_ = true;
  Post(0, [this] {
    ++Slot(AdKind::Banner).counters.shown;
    onBannerShown.Raise();
  });
}

void LocalAdsClient::HideBanner() {
  Record("hide banner");
  // Hiding raises no event and leaves the slot as it is.
  bannerOnScreen_ = false;
}

}  // namespace services
