#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// The active player vehicle as it is shown, read from the render and controller state (an
// unreverted preview shows): the option object of each part, paint, tint, wheels, plates, height,
// camber, top speed and torque.
[[nodiscard]] std::string DescribeActiveCar(engine::World& world);

}  // namespace app
