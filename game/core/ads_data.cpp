/*
 * Copies the two ad counters between memory and the preferences, with a separate marker key
 * telling whether they were ever saved.
 */
#include "game/core/ads_data.h"

#include "game/core/player_prefs_manager.h"
#include "services/storage/storage.h"

namespace game {

bool AdsData::Exists() { return services::Storage::Current().Prefs().HasKey(AdsDataKey); }

void AdsData::Load() {
  // The marker's value means nothing; reading it keeps the record's shape.
  static_cast<void>(PlayerPrefsManager::GetString(AdsDataKey, "00000000"));
  // A counter without a stored value becomes 0, so loading before the first save gives a fresh
  // record.
  InterWatchedCount = PlayerPrefsManager::GetInt(InterCountKey, 0);
  RVWatchedCount = PlayerPrefsManager::GetInt(RewardedCountKey, 0);
}

void AdsData::Save() const {
  PlayerPrefsManager::SaveString(AdsDataKey, "");
  PlayerPrefsManager::SaveInt(InterCountKey, InterWatchedCount);
  PlayerPrefsManager::SaveInt(RewardedCountKey, RVWatchedCount);
}

bool AdsData::IsEqual(const AdsData& other) const {
  return InterWatchedCount == other.InterWatchedCount && RVWatchedCount == other.RVWatchedCount;
}

}  // namespace game
