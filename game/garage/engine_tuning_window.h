#pragma once

#include "engine/core/static_event.h"
#include "game/garage/upgrade_tuning_window.h"

namespace game {

// Top speed, acceleration, brakes and the one-step NOS.
class EngineTuningWindow : public UpgradeTuningWindow {
 public:
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  EngineTuningWindow();
};

}  // namespace game
