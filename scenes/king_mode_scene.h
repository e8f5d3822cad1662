/*
 * Declares the entry point that builds the "KingMode" scene into a world.
 */
#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kKingMode = "KingMode";

void BuildKingModeScene(engine::World& world);

}  // namespace scenes
