#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// A piece of interface drawn as one: while the component is disabled nothing on its object or
// below shows, though the objects stay active and their components keep running.
class Canvas : public Component {};

}  // namespace engine::ui
