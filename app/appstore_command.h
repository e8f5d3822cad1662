#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// The `appstore` command: the store stand-in of the current player (its answers, counters and
// every call), or `appstore set KEY=VALUE... [player=N]` to change its answers. False, with why in
// *error, changes nothing.
bool AppStoreCommand(const std::vector<std::unique_ptr<engine::World>>& worlds, std::size_t current,
                     const std::vector<std::string>& args, std::ostream& out, std::string* error);

}  // namespace app
