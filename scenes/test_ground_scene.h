#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kTestGround = "TestGround";

// An open flat ground with the selected car (preference "selectedCar", else "Cobalt") as the
// active player vehicle and its chase camera: a place to drive one car alone.
void BuildTestGroundScene(engine::World& world);

}  // namespace scenes
