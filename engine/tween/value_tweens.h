#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/tween/tween.h"

namespace engine::tween {

// Moves any value through its getter and setter, in the current world. The start value is read
// when the tween starts (after its delay). Nothing ties it to an object: give it a target with
// SetTarget when the setter writes into one.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, double duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 to, double duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 to, double duration);
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 to, double duration);

// Calls `call` after `delay` seconds of game time, or of real time when ignoreTimeScale.
Tween DelayedCall(double delay, std::function<void()> call, bool ignoreTimeScale = false);

}  // namespace engine::tween
