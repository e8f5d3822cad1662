#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Object;
class World;
class Transform;
}  // namespace engine

namespace scenes {

struct CityLayout;

// The refill generator of the offline city: 6 of the avenue's 10 points, 100 a pickup.
void BuildOfflineMoney(engine::World& world, const CityLayout& city);
// The online city's money: the twenty bonuses, and pickups of 100 on 60 points in blocks of ten.
void BuildOnlineMoney(engine::World& world, const CityLayout& city);

}  // namespace scenes
