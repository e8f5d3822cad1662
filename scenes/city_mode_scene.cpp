#include "scenes/city_mode_scene.h"

#include "scenes/online_scene.h"

namespace scenes {

// The open city shared with the room's other players.
void BuildCityModeScene(engine::World& world) { BuildOnlineScene(world, kCityMode, BuildFlatGround); }

}  // namespace scenes
