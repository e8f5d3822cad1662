/*
 * Gives body paint its own static events, which the base window raises through pointers, so
 * listeners can subscribe without holding a window.
 */
#pragma once

#include "engine/core/color.h"
#include "engine/core/static_event.h"
#include "game/garage/painting_tuning_window.h"

namespace game {

class PaintTuningWindow : public PaintingTuningWindow {
 public:
  // Colour, smoothness, metallic.
  static inline const engine::StaticEvent<const engine::Color&, float, float> OnPreviewPaiting;
  // Colour, smoothness, metallic.
  static inline const engine::StaticEvent<const engine::Color&, float, float> OnSave;
  // Raised on each hide, including the one after a save.
  static inline const engine::StaticEvent<> OnClear;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;

  PaintTuningWindow();
};

}  // namespace game
