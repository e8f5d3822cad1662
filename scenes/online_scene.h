#pragma once

#include <functional>
#include <string>

namespace engine {
class World;
}
namespace game {
class OWRManager;
class PauseCanvas;
}

namespace scenes {

// What every online scene holds: the curtain, ground and light, the chase camera, the in-room
// manager with its ping label and the spawn points of data/scenes/<scene>.json (a point that
// cannot be read stays in its slot as a missing point), and until the pause menu exists a row
// "Exit", "Respawn" that raises what the pause menu would. `ground` builds the floor, whose top
// is at height 0. The scene's managers reach the pause panel through `pause`.
struct OnlineScene {
  game::OWRManager& manager;
  game::PauseCanvas& pause;
};
OnlineScene BuildOnlineScene(engine::World& world, const std::string& scene,
                                   const std::function<void(engine::World&)>& ground);

// A plain floor for the whole scene.
void BuildFlatGround(engine::World& world);

}  // namespace scenes
