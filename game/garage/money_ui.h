#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The money header.
class MoneyUI : public engine::Component {
 public:
  // A free-money video was watched.
  static inline const engine::StaticEvent<int> OnAddRewardedMoney;
};

}  // namespace game
