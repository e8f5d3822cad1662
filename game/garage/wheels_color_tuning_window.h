#pragma once

#include "engine/core/component.h"
#include "engine/core/color.h"
#include "engine/core/static_event.h"

namespace game {

class WheelsColorTuningWindow : public engine::Component {
 public:
  static inline const engine::StaticEvent<const engine::Color&> OnChangeWheelColor;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
