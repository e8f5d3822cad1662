#pragma once

#include "core/singleton_behaviour.h"

namespace game {

// Click and purchase sounds.
class SoundSystem : public SingletonBehaviour<SoundSystem> {
 protected:
  void AfterInit() override {}
};

}  // namespace game
