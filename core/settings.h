#pragma once

#include "core/singleton_behaviour.h"

namespace game {

// The player's settings: sound, haptics and quality.
class Settings : public SingletonBehaviour<Settings> {
 protected:
  // Does not keep its object: the start scene places it beside a system that does.
  void AfterInit() override {}
};

}  // namespace game
