#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The garage's car carousel.
class CarSelectorManager : public engine::Component {
 public:
  // Once per garage scene, at its first frame.
  static inline const engine::StaticEvent<> OnEnterMainScene;
  // The car on show is usable.
  static inline const engine::StaticEvent<> OnShowBuyedCar;
  // The car on show is for sale or locked.
  static inline const engine::StaticEvent<> OnShowNotBuyedCar;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
