#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// Places money pickups and hands out the online bonuses.
class SoftCurrencyGenerator : public engine::Component {
 public:
  // A pickup or an online bonus was taken.
  static inline const engine::StaticEvent<int> OnAddCollectedSoftCurrency;
};

}  // namespace game
