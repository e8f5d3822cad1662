#pragma once

namespace engine {
class World;
}
namespace game {
class MPWindowLobby;
}

namespace scenes {

// The lobby window of "Main" with its room list and error popup; the main menu opens it and holds
// its quick-duel search panel.
game::MPWindowLobby& BuildLobby(engine::World& world);

}  // namespace scenes
