#pragma once

#include "core/singleton_behaviour.h"

namespace game {

// The save file and the tuning record.
class SaveSystem : public SingletonBehaviour<SaveSystem> {
 protected:
  void AfterInit() override {}
};

}  // namespace game
