/*
 * Hands the city's points to the money generators, one set-up for offline play and one for online.
 * Both expect a layout that BuildCity has already filled, and take their amounts from the values
 * of their own mode.
 */
#include "scenes/city_money.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/online/world/multiplayer_soft_currency_generator.h"
#include "scenes/city_builder.h"
#include "scenes/city_mode_scene.h"
#include "scenes/offline_mode_scene.h"
#include "scenes/required_scene_values.h"

namespace scenes {

void BuildOfflineMoney(engine::World& world, const CityLayout& city) {
  auto& generator = world.CreateObject("SoftCurrencyGenerator").AddComponent<game::SoftCurrencyGenerator>();
  generator._spawnPoints = city.avenuePoints;
  const RequiredSceneValues values(kOfflineMode);
  values.Set("_softCurrencyValuePerItem", generator._softCurrencyValuePerItem);
  values.Set("_softCurrencyMaxSpawnedPoints", generator._softCurrencyMaxSpawnedPoints);
}

void BuildOnlineMoney(engine::World& world, const CityLayout& city) {
  // Online play has two generators: this one for the bonus points, and the one below for the
  // avenue and the cross streets.
  auto& bonuses = world.CreateObject("OnlineBonusGenerator").AddComponent<game::SoftCurrencyGenerator>();
  bonuses._spawnPoints = city.bonusPoints;
  bonuses._isMultiplayer = true;

  auto& blocks = world.CreateObject("MultiplayerSoftCurrencyGenerator").AddComponent<game::MultiplayerSoftCurrencyGenerator>();
  blocks._spawnPoints = city.avenuePoints;
  // Street points go after the avenue's, so with ten on the avenue the first street point has
  // index 10.
  blocks._spawnPoints.insert(blocks._spawnPoints.end(), city.streetPoints.begin(), city.streetPoints.end());
  RequiredSceneValues(kCityMode).Set("_softCurrencyValuePerItem", blocks._softCurrencyValuePerItem);
}

}  // namespace scenes
