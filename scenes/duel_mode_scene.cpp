#include "scenes/duel_mode_scene.h"

#include "scenes/online_scene.h"

namespace scenes {

// The straight for one-against-one duels; its two spawn points stand side by side.
void BuildDuelModeScene(engine::World& world) { BuildOnlineScene(world, kDuelMode, BuildFlatGround); }

}  // namespace scenes
