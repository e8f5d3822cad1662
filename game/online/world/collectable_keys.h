#pragma once

#include "game/online/world/key_pickup.h"

namespace game {

// The six keys of the city, each with its own grant.
class KeyCollectable : public KeyPickup {
 protected:
  void Grant() override;
};
class KeyCollectableM8 : public KeyPickup {
 protected:
  void Grant() override;
};
class KeyCollectableAMG : public KeyPickup {
 protected:
  void Grant() override;
};
class KeyCollectable911 : public KeyPickup {
 protected:
  void Grant() override;
};
class KeyCollectableCLS : public KeyPickup {
 protected:
  void Grant() override;
};
// The first quest's key, a plain preference rather than a car key.
class KeyCollectableChiron : public KeyPickup {
 public:
  static constexpr const char* QuestKeyName = "ch";

 protected:
  void Grant() override;
};

}  // namespace game
