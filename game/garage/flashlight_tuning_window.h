/*
 * Fits the shared option window to flashlights: the base class works with an index, and the
 * overrides pass it on as this part's own events or to a car.
 */
#pragma once

#include "engine/core/static_event.h"
#include "game/garage/option_tuning_window.h"

namespace game {

class FlashlightTuningWindow : public OptionTuningWindow {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeFlashlight;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  FlashlightTuningWindow();

  // The option under consideration.
  [[nodiscard]] int _currentFlashlightIndex() const { return _currentIndex; }

 protected:
  // Changes no car itself; showing the option is up to the event's listeners.
  void Preview(int index) override { OnChangeFlashlight.Raise(index); }
  void ApplyToCar(CarManager& car, int index) override;
  void RaiseNotEnoughMoney() override { OnNotEnoughMoney.Raise(); }
};

}  // namespace game
