#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
}
namespace services {
class LocalRoomService;
}

namespace app {

// The `chat` command: the chat stand-in as `world`'s player sees it (state, user, channels with
// their subscribers), or `chat set connected=no` to cut the player's connection. False, with why
// in *error, changes nothing.
bool ChatCommand(engine::World& world, services::LocalRoomService& rooms, const std::vector<std::string>& args,
                 std::ostream& out, std::string* error);

}  // namespace app
