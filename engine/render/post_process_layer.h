#pragma once

#include "engine/core/component.h"

namespace engine::render {

// The scene's post-processing switch on its camera; the quality settings enable or disable it.
class PostProcessLayer : public Component {};

}  // namespace engine::render
