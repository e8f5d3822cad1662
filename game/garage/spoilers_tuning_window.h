/*
 * Declares the spoiler's version of the option window, which adds its own events and forwards the
 * base class's hooks to them.
 */
#pragma once

#include "engine/core/static_event.h"
#include "game/garage/option_tuning_window.h"

namespace game {

class SpoilersTuningWindow : public OptionTuningWindow {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeSpoiler;
  // Static, so one listener hears every instance, and separate from the other windows' events of
  // the same name.
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  SpoilersTuningWindow();

  // The option under consideration.
  [[nodiscard]] int _currentSpoilerIndex() const { return _currentIndex; }

 protected:
  void Preview(int index) override { OnChangeSpoiler.Raise(index); }
  void ApplyToCar(CarManager& car, int index) override;
  void RaiseNotEnoughMoney() override { OnNotEnoughMoney.Raise(); }
};

}  // namespace game
