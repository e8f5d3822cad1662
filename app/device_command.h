#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// The `device` command: the current player's device as the game sees it (profile and the
// addresses it was asked to open), or `device KEY=VALUE...` to change the profile mid-run, as
// flight mode and back would. Every assignment or none: false, with why in *error, changes nothing.
bool DeviceCommand(engine::World& world, const std::vector<std::string>& args, std::ostream& out,
                   std::string* error);

// Points every later version check of this device at `url`.
void ApplyVersionAddress(engine::World& world, const std::string& url);

}  // namespace app
