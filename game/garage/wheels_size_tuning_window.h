#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

class WheelsSizeTuningWindow : public engine::Component {
 public:
  static inline const engine::StaticEvent<float> OnChangeWheelSize;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
