#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kMain = "Main";

// The garage scene.
void BuildMainScene(engine::World& world);

}  // namespace scenes
