#pragma once

#include "engine/core/component.h"

namespace game {

// Marks the main menu's mode chooser; its first-frame step is empty.
class StartGameCanvas : public engine::Component {
 protected:
  void OnStart() override {}
};

}  // namespace game
