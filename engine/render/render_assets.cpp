#include "engine/render/render_assets.h"

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/volume_profile.h"

namespace engine::render {

}  // namespace engine::render
