#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Takes the touches on its canvas: while it is disabled nothing on its object or below can be
// used, though it still shows.
class InputReceiver : public Component {};

}  // namespace engine::ui
