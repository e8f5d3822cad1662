#pragma once

#include "services/realtime/local_room_service.h"

namespace engine {
class World;
}

namespace app {

// Everything a fresh world of the game needs before its first frame: stores, scenes, templates.
void InstallContent(engine::World& world);

// The room service as the game's application is configured on the hosted one: it refuses the
// master's own room properties from anyone else.
[[nodiscard]] services::LocalRoomService::Options RoomServiceOptions(services::LocalRoomService::Options options);

}  // namespace app
