#pragma once

#include <glm/glm.hpp>

#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

namespace engine::tween {

// Tweens of a transform's local pose, found by that transform when killed by target and
// stopped silently when its object is destroyed.
Tween ScaleTo(Transform& transform, const glm::vec3& scale, double duration);
Tween ScaleTo(Transform& transform, float scale, double duration);
Tween LocalMoveTo(Transform& transform, const glm::vec3& position, double duration);
// Only x moves; y and z stay free for others.
Tween LocalMoveXTo(Transform& transform, float x, double duration);
// Turns the shorter way to the rotation given as Euler angles in degrees.
Tween LocalRotateTo(Transform& transform, const glm::vec3& eulerDegrees, double duration);

}  // namespace engine::tween
