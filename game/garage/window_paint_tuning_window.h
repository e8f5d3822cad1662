/*
 * Declares the static events that announce a window-paint preview, a save, a clear or a lack of
 * money; all instances share them, and subscribing needs no instance.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/color.h"
#include "engine/core/static_event.h"

namespace game {

class WindowPaintTuningWindow : public engine::Component {
 public:
  // Colour, smoothness, metallic.
  static inline const engine::StaticEvent<const engine::Color&, float, float> OnPreviewPaiting;
  // Colour, smoothness, metallic.
  static inline const engine::StaticEvent<const engine::Color&, float, float> OnSave;
  static inline const engine::StaticEvent<> OnClear;
  static inline const engine::StaticEvent<> OnNotEnoughMoney;
};

}  // namespace game
