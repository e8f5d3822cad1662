#pragma once

#include "core/singleton_behaviour.h"

namespace game {

// Haptic pulses.
class VibrateSystem : public SingletonBehaviour<VibrateSystem> {
 protected:
  void AfterInit() override {}
};

}  // namespace game
