#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
}

namespace game {

class SoftCurrencyCollectable;

// Places money pickups on its spawn points and credits what its own pickups collect. Refill mode
// fills a random subset of the points with pickups of one value and fills a new one once the last
// is taken; online-bonus mode places the twenty one-time bonuses this phone has not taken yet.
class SoftCurrencyGenerator : public engine::Component {
 public:
  static constexpr const char* SoftCurrencyTemplatePath = "Pickups/SoftCurrency";
  static constexpr const char* OnlineBonusKeyPrefix = "online_bonus_";
  static constexpr int OnlineBonusCount = 20;
  static constexpr std::array<int, OnlineBonusCount> OnlineBonusAmounts = {
      5000, 15000, 2000, 5000, 2500, 2500, 15000, 7000, 20000, 15000,
      7000, 40000, 4000, 4000, 4000, 8000, 4000, 4000, 4000, 4000};

  std::string _softCurrencyTemplate = SoftCurrencyTemplatePath;
  // A point is known by its index here; a point that is gone stays in its slot as missing.
  std::vector<engine::Ref<engine::Object>> _spawnPoints;
  int _softCurrencyValuePerItem = 100;
  int _softCurrencyMaxSpawnedPoints = 6;
  bool _enableGizmosMode = false;
  float _gizmodRadius = 1.F;
  bool _isMultiplayer = false;
  std::vector<int> _usedPointsNumbers;

  // A pickup or an online bonus was taken.
  static inline const engine::StaticEvent<int> OnAddCollectedSoftCurrency;

  // "online_bonus_" followed by the bonus number, 1 to 20.
  [[nodiscard]] static std::string OnlineBonusKey(int bonusNumber);

  virtual void Generate();
  virtual void GenerateSoftCurrencyItem(int pointNumber);
  virtual void OnCollectSoftCurrency(int value, int pointNumber);
  virtual void CheckToRespawnCurrency();
  // Editor aid: names the points "Soft Currency Spawn Point N".
  void DrawGizmos();

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HearCollect(int value, int pointNumber, const SoftCurrencyCollectable& pickup);
  void PayOnlineBonus(int pointNumber);
  void GenerateOnlineBonuses();
};

}  // namespace game
