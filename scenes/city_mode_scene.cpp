#include "scenes/city_mode_scene.h"

#include "scenes/driving_hud.h"
#include "scenes/online_scene.h"
#include "scenes/room_hud.h"

namespace scenes {

// The open city shared with the room's other players.
void BuildCityModeScene(engine::World& world) {
  BuildOnlineScene(world, kCityMode, BuildFlatGround);
  BuildRoomHud(world, BuildDrivingHud(world), true, true);
}

}  // namespace scenes
