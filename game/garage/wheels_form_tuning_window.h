#pragma once

#include "engine/core/static_event.h"
#include "game/garage/option_tuning_window.h"

namespace game {

class WheelsFormTuningWindow : public OptionTuningWindow {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeWheelForm;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  WheelsFormTuningWindow();

  // The option under consideration.
  [[nodiscard]] int _currentFormIndex() const { return _currentIndex; }

 protected:
  void Preview(int index) override { OnChangeWheelForm.Raise(index); }
  void ApplyToCar(CarManager& car, int index) override;
  void RaiseNotEnoughMoney() override { OnNotEnoughMoney.Raise(); }
  // Only the preference changed: the wheels learn the new model from the event.
  void OnTaken(int index) override { OnChangeWheelForm.Raise(index); }
};

}  // namespace game
