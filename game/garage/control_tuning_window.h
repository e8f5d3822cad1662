/*
 * Narrows the shared upgrade window to one upgrade, with its own event for missing money.
 */
#pragma once

#include "engine/core/static_event.h"
#include "game/garage/upgrade_tuning_window.h"

namespace game {

// Handling.
class ControlTuningWindow : public UpgradeTuningWindow {
 public:
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  ControlTuningWindow();
};

}  // namespace game
