#include "game/online/world/multiplayer_soft_currency_generator.h"

#include <algorithm>

namespace game {

void MultiplayerSoftCurrencyGenerator::Generate() {
  const int count = static_cast<int>(_spawnPoints.size());
  const int blocks = (count + BlockSize - 1) / BlockSize;
  if (blocks == 0) return;
  const int first = _counter * BlockSize;
  for (int p = first; p < std::min(first + BlockSize, count); ++p) {
    _usedPointsNumbers.push_back(p);
    GenerateSoftCurrencyItem(p);
  }
  // Wraps at the end of the list, so a list of fewer than sixty points never runs dry.
  _counter = (_counter + 1) % blocks;
}

}  // namespace game
