#include "scenes/city_money.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/online/world/multiplayer_soft_currency_generator.h"
#include "scenes/city_builder.h"

namespace scenes {

namespace {
constexpr int kPickupValue = 100;
constexpr int kOfflinePickups = 6;
}  // namespace

void BuildOfflineMoney(engine::World& world, const CityLayout& city) {
  auto& generator = world.CreateObject("SoftCurrencyGenerator").AddComponent<game::SoftCurrencyGenerator>();
  generator._spawnPoints = city.avenuePoints;
  generator._softCurrencyValuePerItem = kPickupValue;
  generator._softCurrencyMaxSpawnedPoints = kOfflinePickups;
}

void BuildOnlineMoney(engine::World& world, const CityLayout& city) {
  auto& bonuses = world.CreateObject("OnlineBonusGenerator").AddComponent<game::SoftCurrencyGenerator>();
  bonuses._spawnPoints = city.bonusPoints;
  bonuses._isMultiplayer = true;

  auto& blocks = world.CreateObject("MultiplayerSoftCurrencyGenerator").AddComponent<game::MultiplayerSoftCurrencyGenerator>();
  blocks._spawnPoints = city.avenuePoints;
  blocks._spawnPoints.insert(blocks._spawnPoints.end(), city.streetPoints.begin(), city.streetPoints.end());
  blocks._softCurrencyValuePerItem = kPickupValue;
}

}  // namespace scenes
