#pragma once

#include "core/singleton_behaviour.h"
#include "engine/core/static_event.h"

namespace game {

// The money wallet.
class IAPSystem : public SingletonBehaviour<IAPSystem> {
 public:
  // The money after the wallet loads and after every change.
  static inline const engine::StaticEvent<int> OnUpdateMoney;

 protected:
  void AfterInit() override {}
};

}  // namespace game
