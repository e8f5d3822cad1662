#pragma once

namespace engine {
class World;
}

namespace scenes {

// The minimap's values, data/scenes/MiniMap.json, shared by every scene with a minimap.
inline constexpr const char* kMiniMapValues = "MiniMap";

// The minimap rig, `height` m above the ground and `across` m across, drawn at the top right of
// the screen, `screenShare` of the screen high.
void BuildMiniMap(engine::World& world);

}  // namespace scenes
