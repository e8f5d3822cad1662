/*
 * Builds per-car keys and checks names against the catalogue. The match is exact, so "cobalt" is
 * not found.
 */
#include "game/core/global_game_constants.h"

#include <algorithm>

namespace game {

std::string GlobalGameConstants::CarKey(std::string_view carName, std::string_view suffix) {
  std::string key(carName);
  key += suffix;
  return key;
}

bool GlobalGameConstants::IsCatalogueCar(std::string_view carName) {
  return std::find(CarNames.begin(), CarNames.end(), carName) != CarNames.end();
}

}  // namespace game
