#pragma once

#include "engine/core/component.h"

namespace game {

// The ad requests that scene buttons are bound to.
class AdsManager : public engine::Component {
 public:
  void ShowInterstitialAd();
  void ShowInterstitialAdColor();
  void ShowInterstitialAdTuning();
  void ShowInterstitialAdSuspension();
  void ShowInterstitialAdNumber();
  // A rewarded video whose reward does nothing.
  void ShowRewardAd();
};

}  // namespace game
