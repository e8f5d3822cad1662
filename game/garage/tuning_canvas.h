#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// Tuning mode.
class TuningCanvas : public engine::Component {
 public:
  static inline const engine::StaticEvent<> OnEnterTuningMode;
  static inline const engine::StaticEvent<> OnExitTuningMode;
};

}  // namespace game
