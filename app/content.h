#pragma once

namespace engine {
class World;
}

namespace app {

// Everything a fresh world of the game needs before its first frame: stores, scenes, templates.
void InstallContent(engine::World& world);

}  // namespace app
