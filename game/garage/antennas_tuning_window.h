#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

class AntennasTuningWindow : public engine::Component {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeAntenna;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
