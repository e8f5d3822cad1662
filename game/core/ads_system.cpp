/*
 * Carries an ad request from its acceptance to its end and turns the ad client's notices into
 * changes of state. An accepted full-screen request raises _isShowingAnyFullscreen, takes a new
 * number from _fullscreenShow and starts a routine that waits for the ad to load, then queues the
 * show through the dispatcher; a watch routine starts with the show itself. Whichever comes first,
 * a notice or a timeout, ends the request through EndFullscreen, which changes the number so that
 * routines still holding the old one stop at their next check. Rewards have state of their own,
 * because the finished notice may arrive after the close.
 */
#include "game/core/ads_system.h"

#include <utility>

#include <fmt/format.h>

#include "game/core/iap_system.h"
#include "game/core/save_system.h"
#include "game/garage/car_selector_manager.h"
#include "engine/core/log.h"
#include "engine/core/saturating_add.h"
#include "engine/core/world.h"
#include "services/ads/ads_client.h"
#include "services/ads/ads_config.h"

namespace game {

namespace {

using services::AdKind;
using services::Bit;

constexpr double kStartDelay = 3;  // real seconds from the garage entry to starting the client
constexpr double kAFKCheckInterval = 5;
constexpr double kInterstitialLoadWait = 5;
constexpr double kRewardedLoadWait = 7;

const char* FullscreenName(bool interstitial) { return interstitial ? "Interstitial" : "Rewarded video"; }

// The tuning record is written before any full-screen ad: the app may not come back from it.
void SaveBeforeFullscreen() {
  // Without a save system the ad still goes ahead; there is just nothing to write.
  if (SaveSystem* save = SaveSystem::Instance()) save->Save();
}

}  // namespace

// The object leaves its parent before it is kept, so it does not depend on an object of the scene.
// The counters stay at zero when nothing was saved before, and the key keeps its earlier value
// when no configuration loads.
void AdsSystem::AfterInit() {
  GetObject().SetParent(nullptr);
  GetWorld().KeepAcrossScenes(GetObject());
  Data = AdsData{};
  if (AdsData::Exists()) Data.Load();
  if (const auto config = services::AdsConfig::Load()) appKeyID.Get() = config->appKey;
}

double AdsSystem::Now() const { return GetWorld().GetClock().Time(); }

services::AdsClient& AdsSystem::Client() const { return services::AdsClient::Of(GetWorld()); }

// A missing wallet counts as "not removed", so ads stay on until the purchase system exists and
// says otherwise.
bool AdsSystem::AdsRemoved() {
  const IAPSystem* wallet = IAPSystem::Instance();
  return wallet != nullptr && wallet->RemoveAds();
}

void AdsSystem::OnEnable() {
  CarSelectorManager::OnEnterMainScene.Add(this, &AdsSystem::OnLoadMainScene);
  Listen(true);
}

void AdsSystem::OnDisable() {
  CarSelectorManager::OnEnterMainScene.Remove(this, &AdsSystem::OnLoadMainScene);
  Listen(false);
}

void AdsSystem::OnDestroy() {
  // The client outlives this system; it must not call into it once it is gone.
  if (_isInitCallbackSubscribed) Client().onInitialized.Remove(this, &AdsSystem::HandleInitialized);
  _isInitCallbackSubscribed = false;
}

// One list serves both subscribing and unsubscribing, so a notice added here is also taken off in
// OnDisable. onInitialized is not in the list: InitializeSDK adds it and OnDestroy removes it, so
// it still arrives while this component is disabled.
void AdsSystem::Listen(bool on) {
  services::AdsClient& client = Client();
  // Generic because the notices differ in their arguments: a rewarded video's loaded and closed
  // notices carry a bool, the others nothing.
  const auto bind = [this, on](auto& notice, auto handler) {
    if (on) {
      notice.Add(this, handler);
    } else {
      notice.Remove(this, handler);
    }
  };
  bind(client.onBannerLoaded, &AdsSystem::HandleBannerLoaded);
  bind(client.onBannerFailedToLoad, &AdsSystem::HandleBannerFailedToLoad);
  bind(client.onBannerShown, &AdsSystem::HandleBannerShown);
  bind(client.onBannerShowFailed, &AdsSystem::HandleBannerShowFailed);
  bind(client.onBannerClicked, &AdsSystem::HandleBannerClicked);
  bind(client.onBannerExpired, &AdsSystem::HandleBannerExpired);
  bind(client.onInterstitialLoaded, &AdsSystem::HandleInterstitialLoaded);
  bind(client.onInterstitialFailedToLoad, &AdsSystem::HandleInterstitialFailedToLoad);
  bind(client.onInterstitialShown, &AdsSystem::HandleInterstitialShown);
  bind(client.onInterstitialShowFailed, &AdsSystem::HandleInterstitialShowFailed);
  bind(client.onInterstitialClosed, &AdsSystem::HandleInterstitialClosed);
  bind(client.onInterstitialClicked, &AdsSystem::HandleInterstitialClicked);
  bind(client.onInterstitialExpired, &AdsSystem::HandleInterstitialExpired);
  bind(client.onRewardedVideoLoaded, &AdsSystem::HandleRewardedVideoLoaded);
  bind(client.onRewardedVideoFailedToLoad, &AdsSystem::HandleRewardedVideoFailedToLoad);
  bind(client.onRewardedVideoShown, &AdsSystem::HandleRewardedVideoShown);
  bind(client.onRewardedVideoShowFailed, &AdsSystem::HandleRewardedVideoShowFailed);
  bind(client.onRewardedVideoClosed, &AdsSystem::HandleRewardedVideoClosed);
  bind(client.onRewardedVideoFinished, &AdsSystem::HandleRewardedVideoFinished);
  bind(client.onRewardedVideoClicked, &AdsSystem::HandleRewardedVideoClicked);
  bind(client.onRewardedVideoExpired, &AdsSystem::HandleRewardedVideoExpired);
}

// Start-up.

void AdsSystem::OnLoadMainScene() {
  // Runs on each garage entry; after the first start-up InitializeSDK returns at its flag.
  StartRoutine(DelayedInitializeRoutine());
  // One idle chain per system: a later garage entry must not make ad breaks come faster.
  if (!IsInvoking("UpdateAFKInterstitial")) {
    Invoke("UpdateAFKInterstitial", kAFKCheckInterval, [this] { UpdateAFKInterstitial(); });
  }
}

engine::Routine AdsSystem::DelayedInitializeRoutine() {
  co_await engine::WaitRealSeconds(kStartDelay);
  InitializeSDK();
}

void AdsSystem::InitializeSDK() {
  if (_isInitialized) return;
  _isInitialized = true;
  engine::LogInfo("Initializing SDK");
  services::AdsClient& client = Client();
  if (!IsLowEndDevice()) {
    adTypes = Bit(AdKind::Interstitial) | Bit(AdKind::Banner) | Bit(AdKind::RewardedVideo);
    client.SetSmartBanners(false);
    client.SetTabletBanners(false);
  } else {
    adTypes = Bit(AdKind::RewardedVideo);
  }
  // Subscribed before Initialize, so that a notice raised during that call already finds its
  // handler.
  if (!_isInitCallbackSubscribed) {
    client.onInitialized.Add(this, &AdsSystem::HandleInitialized);
    _isInitCallbackSubscribed = true;
  }
  client.MuteVideosWhenCallsMuted(true);
  client.Initialize(appKeyID.Get(), adTypes);
  client.Cache(services::kAllAdKinds);
}

// With NeverShown as the last time, the first test passes from the start, so the second one holds
// the offer back for the first 180 s of play. Raising the signal does not restart the count: it is
// raised again at each 5 s check until a request, a close, a watched video or ClearAdsTimer moves
// the last time.
void AdsSystem::UpdateAFKInterstitial() {
  const double now = Now();
  if (now - _lastTimeShowingInter > AFKTimer && now > AFKTimer && IsReadyToShowInterstitial()) {
    OnNeedToShowAdPause.Raise();
  }
  // Invoke runs once, so the check books its own successor under the name that OnLoadMainScene
  // looks for.
  Invoke("UpdateAFKInterstitial", kAFKCheckInterval, [this] { UpdateAFKInterstitial(); });
}

// Readiness and timers.

bool AdsSystem::IsReadyToShowInterstitial() const {
  // The comparison is strict: with the default 60 s and a last time of 100, a request at 160 is
  // refused and one at 160.1 passes.
  return !AdsRemoved() && Now() - _lastTimeShowingInter > _interstitialFrequency;
}

bool AdsSystem::IsReadyToShowRewarded() const { return Client().IsLoaded(AdKind::RewardedVideo); }

bool AdsSystem::IsReadyToShowBanner() const { return !AdsRemoved(); }

bool AdsSystem::IsLowEndDevice() {
  // A device with exactly 4096 MB is not low-end and gets all the ad kinds.
  return engine::World::Current().Device().systemMemoryMB < MinMemoryForAllAdsMB;
}

void AdsSystem::ClearAdsTimer() { _lastTimeShowingInter = Now(); }

void AdsSystem::RemoveAds() { HideBanner(); }

// The client is called only for a banner that ShowBanner put up, so calling this repeatedly does
// no harm.
void AdsSystem::HideBanner() {
  if (_isBannerActive) Client().HideBanner();
  _isBannerActive = false;
}

void AdsSystem::ShowBanner() {
  if (AdsRemoved() || IsLowEndDevice() || !IsReadyToShowBanner() || !Client().IsLoaded(AdKind::Banner)) return;
  _isBannerActive = true;
  engine::LogInfo("Banner show");
  Client().ShowBanner(services::BannerPosition::Top);
}

// OnInterstitialFinished and OnRewardedWatched raise the counts in memory; this passes them on for
// storing.
void AdsSystem::Save(bool /*checkMessage*/) { Data.Save(); }

void AdsSystem::DestroyNotReadyUI() {
  if (engine::Object* ui = _currentNotReadyUI.Get()) GetWorld().Destroy(*ui);
  _currentNotReadyUI.Reset();
}

// Full-screen requests.

void AdsSystem::TryToShowInterstitial(InterstitialPlacementTypes type) {
  // The first test that applies gives the logged reason. AdsRemoved comes before
  // IsReadyToShowInterstitial, which tests it too, so a failure of the latter here can only mean
  // the cooldown.
  const char* refusal = IsLowEndDevice()             ? "the device is too small"
                        : AdsRemoved()               ? "ads are removed"
                        : !IsReadyToShowInterstitial() ? "the cooldown has not passed"
                        : _isShowingAnyFullscreen    ? "another full-screen ad is up"
                                                     : nullptr;
  if (refusal != nullptr) {
    engine::LogInfo(fmt::format("[Ads] Interstitial {0} not shown: {1}", ToString(type), refusal));
    return;
  }
  _isShowingAnyFullscreen = true;
  // Marks the kind of the request, not that the ad is visible. ShowingInterstitial and
  // ShowingRewarded tell the kinds apart by it, and TryToShowRewarded does not reset it, so each
  // path that ends an interstitial has to clear it.
  _isInterstitialShowed = true;
  // The routine keeps this number. If the request is number 1, its end moves the counter to 2 and
  // the next request gets 3, so a routine still holding 1 can never act on a later ad.
  const int show = ++_fullscreenShow;
  _fullscreenShown = false;
  // The cooldown counts from the request, and again from the close.
  _lastTimeShowingInter = Now();
  OnShowInterstitial.Raise(type);
  SaveBeforeFullscreen();
  StartRoutine(ShowInterstitialRoutine(show));
}

engine::Routine AdsSystem::ShowInterstitialRoutine(int show) {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (show != _fullscreenShow) co_return;
  if (!_interstitialLoaded) Client().Cache(Bit(AdKind::Interstitial));
  // Measured on the game clock, unlike the real seconds of WatchShowRoutine.
  const double start = Now();
  while (!_interstitialLoaded && Now() - start < kInterstitialLoadWait) {
    co_await engine::NextFrame();
    // Checked after each frame, since an expiry notice can end the request during the wait.
    if (show != _fullscreenShow) co_return;
  }
  if (_interstitialLoaded) {
    QueueShow(true, show);
    // The loaded ad is spent on this request; the next one needs a new loaded notice.
    _interstitialLoaded = false;
    co_return;
  }
  engine::LogWarning("Interstitial ad load timed out.");
  // Only logs. The cooldown set at acceptance stands: a request accepted at 100 s that times out
  // at 105 s still blocks the next until after 160 s, by the default frequency.
  HandleInterstitialFailedToLoad();
  EndFullscreen();
  _isInterstitialShowed = false;
}

// Neither the cooldown, removed ads nor low memory refuses a rewarded video; only another
// full-screen ad does. A refusal comes before any field is written, so the action of the request
// under way stays intact.
void AdsSystem::TryToShowRewarded(RewardedPlacementTypes type, std::function<void()> actionOnRewarded) {
  if (_isShowingAnyFullscreen) {
    engine::LogWarning(fmt::format("[Ads] Rewarded video {0} not shown: another full-screen ad is up", ToString(type)));
    return;
  }
  _actionOnEarned = std::move(actionOnRewarded);
  _rewardPending = true;
  // Until the new video's own shown notice, a finished notice left over from an earlier video
  // grants nothing.
  _rewardShown = false;
  _isShowingAnyFullscreen = true;
  const int show = ++_fullscreenShow;
  _fullscreenShown = false;
  OnShowRewarded.Raise(type);
  SaveBeforeFullscreen();
  StartRoutine(ShowRewardedRoutine(show));
}

// Same course as ShowInterstitialRoutine, but it asks the client whether a video is loaded instead
// of keeping a flag, and a timeout also drops the reward.
engine::Routine AdsSystem::ShowRewardedRoutine(int show) {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (show != _fullscreenShow) co_return;
  if (!Client().IsLoaded(AdKind::RewardedVideo)) Client().Cache(Bit(AdKind::RewardedVideo));
  const double start = Now();
  while (!Client().IsLoaded(AdKind::RewardedVideo) && Now() - start < kRewardedLoadWait) {
    co_await engine::NextFrame();
    if (show != _fullscreenShow) co_return;
  }
  if (Client().IsLoaded(AdKind::RewardedVideo)) {
    QueueShow(false, show);
    co_return;
  }
  engine::LogWarning("Rewarded ad load timed out.");
  EndFullscreen();
  DropReward("its video did not load");
}

void AdsSystem::QueueShow(bool interstitial, int show) {
  // The queue may run after this system is destroyed; the Ref is then empty and the call is
  // skipped, where a captured this would dangle.
  GetWorld().GetDispatcher().Enqueue([self = engine::Ref<AdsSystem>(this), interstitial, show] {
    if (self) self->CallShow(interstitial, show);
  });
}

void AdsSystem::CallShow(bool interstitial, int show) {
  // The request may have ended (expired) while the call waited in the queue.
  if (show != _fullscreenShow || !_isShowingAnyFullscreen) return;
  if (interstitial) {
    Client().ShowInterstitial();
  } else {
    Client().ShowRewardedVideo();
  }
  // If the client reports a failure inside the show call itself, the number has already changed
  // and the watch stops at its first check.
  StartRoutine(WatchShowRoutine(interstitial, show));
}

// A client that never answers a show must not hold the guard for good: every later request would
// be refused.
engine::Routine AdsSystem::WatchShowRoutine(bool interstitial, int show) {
  // Two stages counted from the show call: 10 s for the shown notice, then 120 - 10 = 110 s more
  // for the end. An ad shown after 4 s is therefore given until 120 s, not 124.
  co_await engine::WaitRealSeconds(ShownNoticeTimeout);
  if (show != _fullscreenShow) co_return;
  if (!_fullscreenShown) {
    engine::LogWarning(fmt::format("[Ads] {0}: no shown notice within {1} s; ended as a show failure",
                                   FullscreenName(interstitial), ShownNoticeTimeout));
  } else {
    co_await engine::WaitRealSeconds(EndNoticeTimeout - ShownNoticeTimeout);
    if (show != _fullscreenShow) co_return;
    engine::LogWarning(fmt::format("[Ads] {0}: no end notice within {1} s; ended as a show failure",
                                   FullscreenName(interstitial), EndNoticeTimeout));
  }
  EndFullscreen();
  if (interstitial) {
    _isInterstitialShowed = false;
  } else {
    DropReward("its video never ended");
  }
}

// Leaves _isInterstitialShowed and the reward fields to the caller, because what becomes of them
// depends on how the show ended. Handlers must test ShowingInterstitial or ShowingRewarded before
// calling this, as both are false afterwards.
void AdsSystem::EndFullscreen() {
  _isShowingAnyFullscreen = false;
  _fullscreenShown = false;
  ++_fullscreenShow;
}

// Does nothing once the reward has been taken or dropped, so the ending paths can call it without
// checking. Clearing the action also frees whatever it captured.
void AdsSystem::DropReward(const char* why) {
  if (!_rewardPending) return;
  _rewardPending = false;
  _rewardShown = false;
  _actionOnEarned = nullptr;
  engine::LogInfo(fmt::format("[Ads] Rewarded video: no reward, {0}", why));
}

// Reached from the close notice alone: failed, expired or timed-out interstitials are not counted.
void AdsSystem::OnInterstitialFinished() {
  _isInterstitialShowed = false;
  _lastTimeShowingInter = Now();
  engine::LogInfo(fmt::format("Last interstitial time: {0:.2f}", _lastTimeShowingInter));
  Data.InterWatchedCount = engine::SaturatingAdd(Data.InterWatchedCount, 1);
}

// The action is taken by value so that it lives in the routine across the wait; a reference could
// outlast its source. The caller sets _isRewardedFinished before starting the routine, which
// clears it after paying.
engine::Routine AdsSystem::GrantRewardRoutine(std::function<void()> action) {
  co_await engine::WaitUntil([this] { return _isRewardedFinished; });
  _lastTimeShowingRewarded = Now();
  OnRewardedWatched(action);
  _isRewardedFinished = false;
}

// A request without an action still restarts the cooldown but is not counted as watched.
void AdsSystem::OnRewardedWatched(const std::function<void()>& action) {
  engine::LogInfo("OnRewardedWatched");
  if (action) {
    action();
    Data.RVWatchedCount = engine::SaturatingAdd(Data.RVWatchedCount, 1);
  }
  // A watched video also restarts the interstitial cooldown.
  _lastTimeShowingInter = Now();
  _lastTimeShowingRewarded = Now();
}

// Notices.

void AdsSystem::HandleInitialized() {
  engine::LogInfo("Initialization Finished");
  Client().Cache(services::kAllAdKinds);
}

void AdsSystem::HandleBannerLoaded() {
  engine::LogInfo("Banner loaded");
  // A banner goes up as soon as it loads, subject to the tests in ShowBanner.
  ShowBanner();
}

void AdsSystem::HandleBannerFailedToLoad() { engine::LogInfo("Banner failed to load"); }
void AdsSystem::HandleBannerShown() { engine::LogInfo("Banner shown"); }
void AdsSystem::HandleBannerShowFailed() { engine::LogInfo("Banner show failed"); }
void AdsSystem::HandleBannerClicked() { engine::LogInfo("Banner clicked"); }

void AdsSystem::HandleBannerExpired() {
  engine::LogInfo("Banner expired");
  Client().Cache(Bit(AdKind::Banner));
}

void AdsSystem::HandleInterstitialLoaded() {
  engine::LogInfo("Interstitial loaded");
  // Set even with no request under way, so that an ad loaded in advance lets the next request skip
  // the wait.
  _interstitialLoaded = true;
}

// A failed load does not end a waiting request: its routine waits out the 5 s, and a loaded notice
// within that time still serves it.
void AdsSystem::HandleInterstitialFailedToLoad() { engine::LogInfo("Interstitial failed to load"); }

void AdsSystem::HandleInterstitialShown() {
  engine::LogInfo("Interstitial shown");
  if (ShowingInterstitial()) _fullscreenShown = true;
}

void AdsSystem::HandleInterstitialClicked() { engine::LogInfo("Interstitial clicked"); }

void AdsSystem::HandleInterstitialShowFailed() {
  engine::LogInfo("Interstitial show failed");
  if (!ShowingInterstitial()) return;
  EndFullscreen();
  _isInterstitialShowed = false;
}

void AdsSystem::HandleInterstitialClosed() {
  engine::LogInfo("Interstitial closed");
  // A close that arrives after the watch has ended the show neither counts nor restarts the
  // cooldown, but the next ad is still requested.
  if (ShowingInterstitial()) {
    EndFullscreen();
    // The cooldown counts from the close.
    OnInterstitialFinished();
  }
  Client().Cache(Bit(AdKind::Interstitial));
}

void AdsSystem::HandleInterstitialExpired() {
  engine::LogInfo("Interstitial expired");
  if (ShowingInterstitial()) {
    EndFullscreen();
    _isInterstitialShowed = false;
  }
  Client().Cache(Bit(AdKind::Interstitial));
}

void AdsSystem::HandleRewardedVideoLoaded(bool isPrecache) {
  engine::LogInfo(fmt::format("Rewarded video loaded, precache: {0}", isPrecache));
}

void AdsSystem::HandleRewardedVideoFailedToLoad() { engine::LogInfo("Rewarded video failed to load"); }

void AdsSystem::HandleRewardedVideoShown() {
  engine::LogInfo("Rewarded video shown");
  if (!ShowingRewarded()) return;
  _fullscreenShown = true;
  // Copies the pending flag instead of setting true: a repeated shown notice after the reward was
  // taken must not arm it again.
  _rewardShown = _rewardPending;
}

void AdsSystem::HandleRewardedVideoClicked() { engine::LogInfo("Rewarded video clicked"); }

void AdsSystem::HandleRewardedVideoShowFailed() {
  engine::LogInfo("Rewarded video show failed");
  if (!ShowingRewarded()) return;
  EndFullscreen();
  DropReward("its video failed to show");
}

void AdsSystem::HandleRewardedVideoClosed(bool finished) {
  engine::LogInfo(fmt::format("Rewarded video closed, finished: {0}", finished));
  if (ShowingRewarded()) {
    EndFullscreen();
    // Watched to the end, the reward waits for the finished notice; the client may send it after.
    if (!finished) DropReward("the video was closed before its end");
  }
  Client().Cache(Bit(AdKind::RewardedVideo));
}

// Works in either order with the close. Closed(true) first leaves the reward pending for this
// notice; if this one comes first, the reward is already taken and a later close finds nothing to
// drop.
void AdsSystem::HandleRewardedVideoFinished() {
  if (!_rewardPending) {
    engine::LogWarning("[Ads] Rewarded video finished with no reward waiting: nothing granted");
    return;
  }
  if (!_rewardShown) {
    engine::LogWarning("[Ads] Rewarded video finished before it was shown: nothing granted");
    return;
  }
  // Taken at once: a duplicate notice, or the next request, must not reach this reward.
  _rewardPending = false;
  _rewardShown = false;
  _isRewardedFinished = true;
  // The exchange empties the member at once, so the routine holds the sole copy of the action and
  // a new request can store its own.
  StartRoutine(GrantRewardRoutine(std::exchange(_actionOnEarned, nullptr)));
}

void AdsSystem::HandleRewardedVideoExpired() {
  engine::LogInfo("Rewarded video expired");
  if (ShowingRewarded()) {
    EndFullscreen();
    DropReward("its video expired");
  }
  Client().Cache(Bit(AdKind::RewardedVideo));
}

}  // namespace game
