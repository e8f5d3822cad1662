/*
 * Gives the shared city's mode its name and its builder.
 */
#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kCityMode = "CityMode";

void BuildCityModeScene(engine::World& world);

}  // namespace scenes
