#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The on-screen car buttons: lights, extra lights, tow lift and horn.
class CarControlButtons : public engine::Component {
 public:
  static inline const engine::StaticEvent<bool> OnChangeLightStatus;
  static inline const engine::StaticEvent<bool> OnChangeFlashlightStatus;
  // Lowered; nothing raises it yet, the car still listens.
  static inline const engine::StaticEvent<bool> OnChangeTowLiftStatus;
  static inline const engine::StaticEvent<> OnPressSoundButton;
  static inline const engine::StaticEvent<> OnUnPressSoundButton;
};

}  // namespace game
