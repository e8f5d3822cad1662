#pragma once

namespace engine {
class World;
}

namespace scenes {

// The profile panel in "Main": opened from the header's nickname panel, with the rename field, the
// flag and the leaderboard button. After the header and the leaderboard are built.
void BuildProfilePanel(engine::World& world);

}  // namespace scenes
