#pragma once

#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

// "Cars/" + the catalogue name.
[[nodiscard]] std::string CarTemplatePath(std::string_view carName);

// Registers the car templates "Cars/<name>" for every catalogue car and "Cars/DefaultCar", each
// built from the car's records under data/cars/: body, option objects, wheels, lights, horn, NOS
// flame, plates and, on the tow truck, the tow lift.
void RegisterCarTemplates(engine::World& world);

}  // namespace game
