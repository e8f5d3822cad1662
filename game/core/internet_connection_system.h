#pragma once

#include "game/core/singleton_behaviour.h"

namespace game {

// Connectivity checks.
class InternetConnectionSystem : public SingletonBehaviour<InternetConnectionSystem> {
 protected:
  void AfterInit() override;
};

}  // namespace game
