#pragma once

namespace engine {
class World;
}

namespace scenes {

// Registers every scene of the game with the world.
void RegisterAll(engine::World& world);

}  // namespace scenes
