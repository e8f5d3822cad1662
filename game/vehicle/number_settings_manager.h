#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The licence-plate editor.
class NumberSettingsManager : public engine::Component {
 public:
  // A plate was saved.
  static inline const engine::StaticEvent<> OnUpdateCarNumber;
  // The editor closed.
  static inline const engine::StaticEvent<> OnCloseEnterNumber;
};

}  // namespace game
