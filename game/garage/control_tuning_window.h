#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

class ControlTuningWindow : public engine::Component {
 public:
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
