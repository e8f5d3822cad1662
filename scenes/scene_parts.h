#pragma once

#include <string>

namespace engine {
class Object;
class World;
}  // namespace engine

namespace engine::render {
class Light;
}

namespace engine::vehicle {
class ChaseCamera;
}

namespace scenes {

// The driving scenes' sun: a directional light from high up, a little to the side.
engine::render::Light& BuildSun(engine::World& world, const std::string& name);
// The main camera, following the player's car as the scene's player camera.
engine::vehicle::ChaseCamera& BuildChaseCamera(engine::World& world, const std::string& name);

}  // namespace scenes
