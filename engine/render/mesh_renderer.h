#pragma once

#include "engine/render/renderer.h"

namespace engine::render {

// The renderer of a plain model.
class MeshRenderer : public Renderer {};

}  // namespace engine::render
