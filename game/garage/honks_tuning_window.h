/*
 * Fits the shared option window to honks: previews and missing money leave as static events of
 * this class, apart from those of the other part windows.
 */
#pragma once

#include "engine/core/static_event.h"
#include "game/garage/option_tuning_window.h"

namespace game {

class HonksTuningWindow : public OptionTuningWindow {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeHonk;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  HonksTuningWindow();

  // The option under consideration.
  [[nodiscard]] int _currentHonkIndex() const { return _currentIndex; }

 protected:
  // Only announces the index; the saved data and the car are not touched here.
  void Preview(int index) override { OnChangeHonk.Raise(index); }
  void ApplyToCar(CarManager& car, int index) override;
  void RaiseNotEnoughMoney() override { OnNotEnoughMoney.Raise(); }
};

}  // namespace game
