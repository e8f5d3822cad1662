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

// The refill generator of the offline city on the avenue's points; how many it fills and what a
// pickup pays are OfflineMode's values.
void BuildOfflineMoney(engine::World& world, const CityLayout& city);
// The online city's money: the twenty bonuses, and pickups (paying CityMode's value) on the
// avenue's and the streets' points in blocks of ten.
void BuildOnlineMoney(engine::World& world, const CityLayout& city);

}  // namespace scenes
