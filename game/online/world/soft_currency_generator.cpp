/*
 * Places money pickups on spawn points and passes on the credit when one is collected. Outside
 * multiplayer it fills a random choice of points and starts over once all are taken; in
 * multiplayer it places one-time bonuses that the stored preferences remember. Collections arrive
 * through a static event that every enabled generator hears, and each keeps to its own pickups.
 * The list of used points links both ends: placing fills it, collecting outside multiplayer
 * empties it.
 */
#include "game/online/world/soft_currency_generator.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/object_pool.h"
#include "engine/core/world.h"
#include "game/online/world/soft_currency_collectable.h"
#include "services/storage/storage.h"

namespace game {

// Bonuses count from 1 and points from 0, so point 0 belongs to bonus 1.
std::string SoftCurrencyGenerator::OnlineBonusKey(int bonusNumber) {
  return OnlineBonusKeyPrefix + std::to_string(bonusNumber);
}

void SoftCurrencyGenerator::OnStart() { Generate(); }

void SoftCurrencyGenerator::OnEnable() {
  SoftCurrencyCollectable::OnCollectSoftCurrency.Add(this, &SoftCurrencyGenerator::HearCollect);
}

void SoftCurrencyGenerator::OnDisable() {
  SoftCurrencyCollectable::OnCollectSoftCurrency.Remove(this, &SoftCurrencyGenerator::HearCollect);
}

void SoftCurrencyGenerator::Generate() {
  if (_isMultiplayer) {
    GenerateOnlineBonuses();
    return;
  }
  const int count = static_cast<int>(_spawnPoints.size());
  // Shuffles the points by sorting them on random keys, so no point comes up twice. Keys 50, 10
  // and 30 for points 0, 1 and 2 give the order 1, 2, 0; with two kept, points 1 and 2 get a
  // pickup.
  std::vector<std::pair<std::uint32_t, int>> keyed;
  keyed.reserve(_spawnPoints.size());
  auto& random = GetWorld().GetRandom();
  for (int i = 0; i < count; ++i) keyed.emplace_back(static_cast<std::uint32_t>(random.Range(0, 0x7fffffff)), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // A negative setting places nothing, and one above the number of points fills them all.
  const int kept = std::clamp(_softCurrencyMaxSpawnedPoints, 0, count);
  for (int i = 0; i < kept; ++i) {
    _usedPointsNumbers.push_back(keyed[static_cast<std::size_t>(i)].second);
    GenerateSoftCurrencyItem(keyed[static_cast<std::size_t>(i)].second);
  }
}

void SoftCurrencyGenerator::GenerateOnlineBonuses() {
  auto& prefs = services::Storage::Current().Prefs();
  const int count = static_cast<int>(_spawnPoints.size());
  if (count < OnlineBonusCount) {
    engine::LogError(fmt::format("[SoftCurrency] Online bonuses need {0} spawn points, \"{1}\" has {2}",
                                 OnlineBonusCount, GetObject().Name(), count));
  }
  // With too few points the first bonuses are still placed, after the error has been logged.
  for (int bonus = 1; bonus <= std::min(count, OnlineBonusCount); ++bonus) {
    // A bonus already paid on an earlier visit is not placed again.
    if (prefs.HasKey(OnlineBonusKey(bonus))) continue;
    _usedPointsNumbers.push_back(bonus - 1);
    GenerateSoftCurrencyItem(bonus - 1);
  }
}

void SoftCurrencyGenerator::GenerateSoftCurrencyItem(int pointNumber) {
  if (pointNumber < 0 || static_cast<std::size_t>(pointNumber) >= _spawnPoints.size()) return;
  const engine::Object* point = _spawnPoints[static_cast<std::size_t>(pointNumber)].Get();
  if (point == nullptr) {
    engine::LogWarning(fmt::format("[SoftCurrency] Spawn point {0} of \"{1}\" is missing", pointNumber, GetObject().Name()));
    return;
  }
  engine::Object* made = engine::ObjectPool::Current().Spawn(_softCurrencyTemplate, &GetObject());
  auto* pickup = made != nullptr ? made->GetComponent<SoftCurrencyCollectable>() : nullptr;
  if (pickup == nullptr) {
    engine::LogError("[SoftCurrency] No pickup from template \"" + _softCurrencyTemplate + "\"");
    return;
  }
  made->GetTransform().SetPosition(point->GetTransform().Position());
  // HearCollect drops a pickup whose generator is another one, so this must be set before anybody
  // can collect it.
  pickup->_generator = this;
  // Comes last and makes the pooled object collectable again, at its new place.
  pickup->Initialize(_softCurrencyValuePerItem, pointNumber);
}

void SoftCurrencyGenerator::HearCollect(int value, int pointNumber, const SoftCurrencyCollectable& pickup) {
  // Two generators in one scene would otherwise both pay for the same pickup.
  if (pickup._generator.Get() != this) return;
  OnCollectSoftCurrency(value, pointNumber);
}

void SoftCurrencyGenerator::OnCollectSoftCurrency(int value, int pointNumber) {
  // The value carried by the pickup is ignored here; the amount depends on the point number.
  if (_isMultiplayer) {
    PayOnlineBonus(pointNumber);
    return;
  }
  OnAddCollectedSoftCurrency.Raise(value);
  // Only the point just emptied leaves the list, so the refill waits for the last one.
  const auto used = std::find(_usedPointsNumbers.begin(), _usedPointsNumbers.end(), pointNumber);
  if (used != _usedPointsNumbers.end()) _usedPointsNumbers.erase(used);
  CheckToRespawnCurrency();
}

void SoftCurrencyGenerator::PayOnlineBonus(int pointNumber) {
  // The point number indexes the table of amounts below, so it has to be within it.
  if (pointNumber < 0 || pointNumber >= OnlineBonusCount) return;
  const std::string key = OnlineBonusKey(pointNumber + 1);
  auto& prefs = services::Storage::Current().Prefs();
  // Guards against paying twice when the same bonus is reported again.
  if (prefs.HasKey(key)) return;
  // Nobody to take the money: the bonus stays for a later visit rather than being spent.
  if (OnAddCollectedSoftCurrency.HandlerCount() == 0) {
    engine::LogWarning("[SoftCurrency] Nobody credits " + key + "; it stays untaken");
    return;
  }
  OnAddCollectedSoftCurrency.Raise(OnlineBonusAmounts[static_cast<std::size_t>(pointNumber)]);
  prefs.SetInt(key, 1);
  // Flushed with the credit, so a killed app neither pays it twice nor forgets it was paid.
  if (!prefs.Save()) engine::LogError("[SoftCurrency] Could not write " + key);
}

void SoftCurrencyGenerator::CheckToRespawnCurrency() {
  // Runs inside the collect event, while the last pickup has yet to shrink and return to the pool,
  // so the new ones can appear before it is gone.
  if (_usedPointsNumbers.empty()) Generate();
}

void SoftCurrencyGenerator::DrawGizmos() {
  if (!_enableGizmosMode) return;
  for (std::size_t i = 0; i < _spawnPoints.size(); ++i) {
    // Names count from 1: the point at index 0 is called number 1.
    if (_spawnPoints[i]) _spawnPoints[i]->SetName(fmt::format("Soft Currency Spawn Point {0}", i + 1));
  }
}

}  // namespace game
