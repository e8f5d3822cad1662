#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Object;
class World;
}  // namespace engine
namespace engine::render {
class Material;
}

namespace scenes {

// What the city's modes wire to their own managers.
struct CityLayout {
  // The points on the avenue's centre line.
  std::vector<engine::Ref<engine::Object>> avenuePoints;
  // Fifty more along the cross streets, after the avenue's ten in the block generator's list.
  std::vector<engine::Ref<engine::Object>> streetPoints;
  // The twenty online bonuses, on the outer streets.
  std::vector<engine::Ref<engine::Object>> bonusPoints;
  // Day materials paired by index with their night ones.
  std::vector<std::shared_ptr<engine::render::Material>> materialDay;
  std::vector<std::shared_ptr<engine::render::Material>> materialNight;
};

// The spawn line crosses the avenue here; cars face +Z.
inline constexpr float kCitySpawnLineZ = -300.F;
// The city's designer values, data/scenes/City.json: distances along the avenue from the spawn
// line, positions on the side streets, the day and the night.
inline constexpr const char* kCityValues = "City";

// The one city of "CityMode" and "OfflineMode": an 800 m walled grid under "City-Maker", street
// lamps tagged "StreetLight", and where its values put them the avenue's money points and keys,
// the speed trap, the traffic light, the teleport back to the spawn line, and on the side streets
// keys, the moving wall, cones, barrier, sign and ball. Its top is at height 0.
CityLayout BuildCity(engine::World& world);

}  // namespace scenes
