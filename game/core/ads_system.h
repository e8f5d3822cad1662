#pragma once

#include <functional>
#include <limits>
#include <string>

#include "game/core/ads_data.h"
#include "game/core/ads_placement_types.h"
#include "game/core/interstitial_cooldown_per_playtime_so.h"
#include "game/core/singleton_behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "engine/core/world_local.h"
#include "engine/time/routine.h"

namespace services {
class AdsClient;
}

namespace game {

// Interstitials, banner and rewarded video by placement: the only code that talks to the ad client.
// The client starts 3 s of real time after the first garage entry.
//
// Full-screen ads, one at a time:
//   idle → (accepted request) preparing → (loaded: show queued) on screen → (closed, show failed,
//   expired, or no answer in time) idle;  preparing → (load timed out, expired) idle.
// A notice of the other kind of ad never ends the one being prepared or shown, and a request's
// routine stops once its show has ended. An accepted rewarded request pays at most once, on the
// finished notice; a video that ends any other way drops its action. An action must not hold its
// requester by a raw pointer: it may outlive it (hold an engine::Ref, or nothing).
class AdsSystem : public SingletonBehaviour<AdsSystem> {
 public:
  static constexpr const char* SettingsDataFilename = "AdsSettings";
  // Seconds without an interstitial (and since start) before an ad break is offered.
  static constexpr int AFKTimer = 180;
  // Devices with less memory get rewarded video only: no banner, no interstitial.
  static constexpr int MinMemoryForAllAdsMB = 4096;
  // How long the client may take to answer a show: the shown notice, then its end.
  static constexpr double ShownNoticeTimeout = 10;
  static constexpr double EndNoticeTimeout = 120;
  // The last-shown times before anything was shown.
  static constexpr double NeverShown = std::numeric_limits<float>::lowest();

  static inline const engine::StaticEvent<InterstitialPlacementTypes> OnShowInterstitial;
  static inline const engine::StaticEvent<RewardedPlacementTypes> OnShowRewarded;
  static inline const engine::StaticEvent<BannerPlacementTypes> OnShowBanner;
  // The player has gone long enough without an interstitial for an ad break.
  static inline const engine::StaticEvent<> OnNeedToShowAdPause;

  // The ad service's configured application key; read at creation, never logged.
  static inline const engine::WorldLocal<std::string> appKeyID;

  // Set with the scene. Only the frequency is read.
  AdsSettings _settings;
  InterstitialCooldownPerPlaytimeSO _interCooldown;
  double _interstitialFrequency = 60;  // the interstitial cooldown, seconds

  AdsData Data;

  // Fire and forget. A refused request changes nothing (logged).
  void TryToShowInterstitial(InterstitialPlacementTypes type);
  // The action runs only when the video is watched to the end, at most once.
  void TryToShowRewarded(RewardedPlacementTypes type, std::function<void()> actionOnRewarded);

  // Ads not removed and the cooldown passed (no memory or load test).
  [[nodiscard]] bool IsReadyToShowInterstitial() const;
  [[nodiscard]] bool IsReadyToShowRewarded() const;
  [[nodiscard]] bool IsReadyToShowBanner() const;
  [[nodiscard]] static bool IsLowEndDevice();

  // The interstitial cooldown (and the idle count) starts again now.
  void ClearAdsTimer();
  // Hides the banner if it is up.
  void RemoveAds();
  void HideBanner();
  void ShowBanner();
  // Writes the counters (the argument is not used).
  void Save(bool checkMessage);
  void DestroyNotReadyUI();

  [[nodiscard]] bool IsShowingAnyFullscreen() const { return _isShowingAnyFullscreen; }
  [[nodiscard]] bool IsInitialized() const { return _isInitialized; }
  [[nodiscard]] bool IsBannerActive() const { return _isBannerActive; }
  [[nodiscard]] int AdTypes() const { return adTypes; }

 protected:
  void AfterInit() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  [[nodiscard]] double Now() const;
  [[nodiscard]] services::AdsClient& Client() const;
  [[nodiscard]] static bool AdsRemoved();
  void Listen(bool on);

  void OnLoadMainScene();
  engine::Routine DelayedInitializeRoutine();
  void InitializeSDK();
  void UpdateAFKInterstitial();

  [[nodiscard]] bool ShowingInterstitial() const { return _isShowingAnyFullscreen && _isInterstitialShowed; }
  [[nodiscard]] bool ShowingRewarded() const { return _isShowingAnyFullscreen && !_isInterstitialShowed; }
  // The full-screen show is over: its routines and queued call stop.
  void EndFullscreen();
  void DropReward(const char* why);
  engine::Routine ShowInterstitialRoutine(int show);
  engine::Routine ShowRewardedRoutine(int show);
  void QueueShow(bool interstitial, int show);
  void CallShow(bool interstitial, int show);
  engine::Routine WatchShowRoutine(bool interstitial, int show);
  engine::Routine GrantRewardRoutine(std::function<void()> action);
  void OnInterstitialFinished();
  void OnRewardedWatched(const std::function<void()>& action);

  // The client's notices.
  void HandleInitialized();
  void HandleBannerLoaded();
  void HandleBannerFailedToLoad();
  void HandleBannerShown();
  void HandleBannerShowFailed();
  void HandleBannerClicked();
  void HandleBannerExpired();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad();
  void HandleInterstitialShown();
  void HandleInterstitialShowFailed();
  void HandleInterstitialClosed();
  void HandleInterstitialClicked();
  void HandleInterstitialExpired();
  void HandleRewardedVideoLoaded(bool isPrecache);
  void HandleRewardedVideoFailedToLoad();
  void HandleRewardedVideoShown();
  void HandleRewardedVideoShowFailed();
  void HandleRewardedVideoClosed(bool finished);
  void HandleRewardedVideoFinished();
  void HandleRewardedVideoClicked();
  void HandleRewardedVideoExpired();

  engine::Ref<engine::Object> _currentNotReadyUI;
  std::function<void()> _actionOnEarned;
  // Game time, in double so that a difference with "never" cannot overflow: the first
  // interstitial is never held back by the cooldown.
  double _lastTimeShowingInter = NeverShown;
  double _lastTimeShowingRewarded = NeverShown;
  bool _isInitCallbackSubscribed = false;
  bool _isShowingAnyFullscreen = false;
  bool _isInterstitialShowed = false;
  bool _isRewardedFinished = false;
  bool _isInitialized = false;
  bool _isBannerActive = false;
  bool _interstitialLoaded = false;
  int adTypes = 0;
  // An accepted rewarded request neither paid nor dropped yet.
  bool _rewardPending = false;
  // Its video has been on screen: only then can a finished notice be its own.
  bool _rewardShown = false;
  // Names the full-screen request under way; it changes when one is accepted and when it ends.
  int _fullscreenShow = 0;
  bool _fullscreenShown = false;
};

}  // namespace game
