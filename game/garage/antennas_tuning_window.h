/*
 * Turns the hooks of the shared option window into static events, so CarTuningManager can follow
 * the antenna choice without a pointer to the window.
 */
#pragma once

#include "engine/core/static_event.h"
#include "game/garage/option_tuning_window.h"

namespace game {

class AntennasTuningWindow : public OptionTuningWindow {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeAntenna;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  AntennasTuningWindow();

  // The option under consideration.
  [[nodiscard]] int _currentAntennaIndex() const { return _currentIndex; }

 protected:
  // Changes nothing itself; CarTuningManager::PreviewAntenna listens and acts on the car.
  void Preview(int index) override { OnChangeAntenna.Raise(index); }
  void ApplyToCar(CarManager& car, int index) override;
  void RaiseNotEnoughMoney() override { OnNotEnoughMoney.Raise(); }
};

}  // namespace game
