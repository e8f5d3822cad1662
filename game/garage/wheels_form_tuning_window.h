#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

class WheelsFormTuningWindow : public engine::Component {
 public:
  static inline const engine::StaticEvent<int> OnChangeWheelForm;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
