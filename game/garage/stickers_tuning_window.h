/*
 * Declares the sticker's version of the option window, which adds its own events and forwards the
 * base class's hooks to them.
 */
#pragma once

#include "engine/core/static_event.h"
#include "game/garage/option_tuning_window.h"

namespace game {

class StickersTuningWindow : public OptionTuningWindow {
 public:
  // Preview.
  static inline const engine::StaticEvent<int> OnChangeSticker;
  // Static, so one listener hears every instance, and separate from the other windows' events of
  // the same name.
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  StickersTuningWindow();

  // The option under consideration.
  [[nodiscard]] int _currentStickerIndex() const { return _currentIndex; }

 protected:
  void Preview(int index) override { OnChangeSticker.Raise(index); }
  void ApplyToCar(CarManager& car, int index) override;
  void RaiseNotEnoughMoney() override { OnNotEnoughMoney.Raise(); }
};

}  // namespace game
