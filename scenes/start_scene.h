#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kStart = "Start";

// The start scene: the long-lived systems, all kept alive in every later scene.
void BuildStartScene(engine::World& world);

}  // namespace scenes
