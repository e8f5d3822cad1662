#pragma once

#include "game/online/world/soft_currency_generator.h"

namespace game {

// Fills its points in blocks of ten, one block after another, instead of a random subset; after
// the last block of the list it starts again from the first.
class MultiplayerSoftCurrencyGenerator : public SoftCurrencyGenerator {
 public:
  static constexpr int BlockSize = 10;

  int _counter = 0;

  void Generate() override;
};

}  // namespace game
