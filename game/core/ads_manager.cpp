/*
 * Turns parameterless button calls into ad requests with a fixed placement, passing each to the
 * AdsSystem instance.
 */
#include "game/core/ads_manager.h"

#include "game/core/ads_system.h"
#include "engine/core/log.h"

namespace game {

namespace {

// Looked up for each request, so no pointer is kept between presses. Callers must handle null; the
// warning is already logged here.
AdsSystem* Ads() {
  AdsSystem* ads = AdsSystem::Instance();
  if (ads == nullptr) engine::LogWarning("[AdsManager] No ad system: the request is dropped");
  return ads;
}

void Interstitial(InterstitialPlacementTypes type) {
  if (AdsSystem* ads = Ads()) ads->TryToShowInterstitial(type);
}

}  // namespace

void AdsManager::ShowInterstitialAd() { Interstitial(InterstitialPlacementTypes::Default_Interstitial); }
void AdsManager::ShowInterstitialAdColor() { Interstitial(InterstitialPlacementTypes::Car_Color); }
void AdsManager::ShowInterstitialAdTuning() { Interstitial(InterstitialPlacementTypes::Car_Tuning); }
void AdsManager::ShowInterstitialAdSuspension() { Interstitial(InterstitialPlacementTypes::Car_Suspension); }
void AdsManager::ShowInterstitialAdNumber() { Interstitial(InterstitialPlacementTypes::Car_Number); }

void AdsManager::ShowRewardAd() {
  // The empty callback means that watching the video grants nothing from here.
  if (AdsSystem* ads = Ads()) ads->TryToShowRewarded(RewardedPlacementTypes::Default_Rewarded, [] {});
}

}  // namespace game
