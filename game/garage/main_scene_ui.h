#pragma once

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The garage's menu.
class MainSceneUI : public engine::Component {
 public:
  static inline const engine::StaticEvent<> OnPlayButtonClicked;
};

}  // namespace game
