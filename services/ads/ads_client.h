#pragma once

#include <memory>
#include <string>

#include "engine/core/event_handlers.h"
#include "services/ads/ad_kind.h"

namespace engine {
class World;
}

namespace services {

// The ad mediation client as the game sees it: one per world. Every notice arrives on the main
// thread, in the frame's service-notice phase; a handler added to a notice must be removed before
// its owner goes.
class AdsClient {
 public:
  AdsClient() = default;
  AdsClient(const AdsClient&) = delete;
  AdsClient& operator=(const AdsClient&) = delete;
  virtual ~AdsClient() = default;

  // The world's client: the local stand-in unless another one was installed.
  static AdsClient& Of(engine::World& world);
  static AdsClient& Current();
  static void Install(engine::World& world, std::unique_ptr<AdsClient> client);
  // The installed client, or none; never makes one.
  [[nodiscard]] static AdsClient* Find(engine::World& world);

  // Starts the client with the application key for the given kinds; once per run.
  virtual void Initialize(const std::string& appKey, int kinds) = 0;
  virtual void SetSmartBanners(bool on) = 0;
  virtual void SetTabletBanners(bool on) = 0;
  virtual void MuteVideosWhenCallsMuted(bool on) = 0;
  virtual void Cache(int kinds) = 0;
  [[nodiscard]] virtual bool IsLoaded(AdKind kind) = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void ShowBanner(BannerPosition position) = 0;
  virtual void HideBanner() = 0;
  // The mediation service's name, as analytics names the ad network.
  [[nodiscard]] virtual std::string NetworkName() const = 0;

  // Notices.
  engine::EventHandlers<> onInitialized;

  engine::EventHandlers<> onBannerLoaded;
  engine::EventHandlers<> onBannerFailedToLoad;
  engine::EventHandlers<> onBannerShown;
  engine::EventHandlers<> onBannerShowFailed;
  engine::EventHandlers<> onBannerClicked;
  engine::EventHandlers<> onBannerExpired;

  engine::EventHandlers<> onInterstitialLoaded;
  engine::EventHandlers<> onInterstitialFailedToLoad;
  engine::EventHandlers<> onInterstitialShown;
  engine::EventHandlers<> onInterstitialShowFailed;
  engine::EventHandlers<> onInterstitialClosed;
  engine::EventHandlers<> onInterstitialClicked;
  engine::EventHandlers<> onInterstitialExpired;

  engine::EventHandlers<bool> onRewardedVideoLoaded;  // precache
  engine::EventHandlers<> onRewardedVideoFailedToLoad;
  engine::EventHandlers<> onRewardedVideoShown;
  engine::EventHandlers<> onRewardedVideoShowFailed;
  engine::EventHandlers<bool> onRewardedVideoClosed;  // watched to the end
  engine::EventHandlers<> onRewardedVideoFinished;
  engine::EventHandlers<> onRewardedVideoClicked;
  engine::EventHandlers<> onRewardedVideoExpired;
};

}  // namespace services
