#pragma once

namespace engine {
class World;
}

namespace scenes {

// The minimap rig, 150 m above the ground and 160 m across, drawn at the top right of the screen,
// half the screen high.
void BuildMiniMap(engine::World& world);

}  // namespace scenes
