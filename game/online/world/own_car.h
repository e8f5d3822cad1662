#pragma once

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace game {

// The car this phone drives: its network view is ours, or, outside a room (view 0), it is the
// scene's player vehicle. Pickups, keys and the speed trap answer only to it.
[[nodiscard]] bool IsOwnCar(const engine::Object& carRoot);
// The collider moves with the own car's body.
[[nodiscard]] bool IsOwnCarCollider(const engine::Collider& collider);

}  // namespace game
