#pragma once

#include "game/core/ads_data.h"
#include "game/core/interstitial_cooldown_per_playtime_so.h"

namespace scenes {

// The ad values authored with the scenes (data/ad_values.json).
struct AdValues {
  static constexpr const char* kFile = "ad_values.json";

  double interstitialFrequency = 60;
  game::AdsSettings settings;
  game::InterstitialCooldownPerPlaytimeSO interCooldown;
  int adPauseReward = 0;

  // A file that is missing or malformed gives these defaults, with an error in the log.
  [[nodiscard]] static AdValues Load();
};

}  // namespace scenes
