/*
 * Declares the duel scene's builder and the name its values are read under.
 */
#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kDuelMode = "DuelMode";

void BuildDuelModeScene(engine::World& world);

}  // namespace scenes
