/*
 * Turns plain getters, setters and callbacks into tweens. The To overloads differ only in value
 * type and share one template, passing no target key.
 */
#include "engine/tween/value_tweens.h"

#include "engine/tween/tween_node.h"

namespace engine::tween {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, double duration) {
  return detail::StartValueTween(std::move(getter), std::move(setter), to, duration);
}

Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 to, double duration) {
  return detail::StartValueTween(std::move(getter), std::move(setter), to, duration);
}

Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 to, double duration) {
  return detail::StartValueTween(std::move(getter), std::move(setter), to, duration);
}

Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 to, double duration) {
  return detail::StartValueTween(std::move(getter), std::move(setter), to, duration);
}

Tween DelayedCall(double delay, std::function<void()> call, bool ignoreTimeScale) {
  // The delay is the tween's duration and the call sits in its channel, so a pending call counts
  // as an active tween and can be killed like one.
  return detail::StartTween(std::make_unique<detail::CallChannel>(std::move(call)), delay).SetUpdate(ignoreTimeScale);
}

}  // namespace engine::tween
