#include "engine/render/render_settings.h"

#include "engine/core/world.h"
#include "engine/render/material.h"

namespace engine::render {

}  // namespace engine::render
