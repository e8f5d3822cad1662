#pragma once

#include <string>

namespace game {

// The ad counters, in the preferences: interstitials closed and rewarded rewards granted.
struct AdsData {
  static constexpr const char* AdsDataKey = "AdsData";  // a marker: the counters were saved
  static constexpr const char* InterCountKey = "InterstitialCount";
  static constexpr const char* RewardedCountKey = "RewardedCount";

  int InterWatchedCount = 0;
  int RVWatchedCount = 0;

  [[nodiscard]] static bool Exists();
  void Load();
  void Save() const;
  [[nodiscard]] bool IsEqual(const AdsData& other) const;
};

// The scene's ad settings record. Nothing reads it.
struct AdsSettings {
  int InterstitialStartCooldown = 0;
  int InterstitialCooldown = 0;
  int RewardedCooldown = 0;
  int TutorialCooldown = 0;
};

}  // namespace game
