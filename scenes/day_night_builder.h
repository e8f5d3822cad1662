#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

namespace scenes {

struct CityLayout;

// The city's day and night on the scene's sun, with the HUD buttons "Day" and "Night" under
// `canvas`; the sun's and the moon's strength, in hundredths, are the city's values.
void BuildDayNight(engine::World& world, const CityLayout& city, engine::Object& sun, engine::Object& canvas);

}  // namespace scenes
