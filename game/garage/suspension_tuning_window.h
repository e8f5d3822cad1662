#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

class SuspensionTuningWindow : public engine::Component {
 public:
  // Ride height of the front axle.
  static inline const engine::StaticEvent<float> OnFrontPositionChange;
  // Camber of the front axle.
  static inline const engine::StaticEvent<float> OnFrontRotationChange;
  static inline const engine::StaticEvent<float> OnRearPositionChange;
  static inline const engine::StaticEvent<float> OnRearRotationChange;
  // The suspension was bought.
  static inline const engine::StaticEvent<> OnSave;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
