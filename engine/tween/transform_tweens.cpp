/*
 * Makes tweens of a transform's local scale, position and rotation. Each factory pairs a getter
 * with a setter and passes them to StartOn, which names the transform's object as the owner of
 * what is written and the transform itself as the search key. The lambdas hold the transform by
 * reference, so they rely on the node's Lost check, which ends the tween before they run once the
 * object is gone.
 */
#include "engine/tween/transform_tweens.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_node.h"

namespace engine::tween {

namespace {

// The tween stops when the transform's object is destroyed.
template <class T>
Tween StartOn(Transform& transform, std::function<T()> getter, std::function<void(T)> setter, T to, double duration) {
  return detail::StartValueTween(std::move(getter), std::move(setter), to, duration, &transform.GetObject(),
                                 &transform);
}

}  // namespace

Tween ScaleTo(Transform& transform, const glm::vec3& scale, double duration) {
  return StartOn<glm::vec3>(
      transform, [&transform] { return transform.LocalScale(); },
      [&transform](glm::vec3 value) { transform.SetLocalScale(value); }, scale, duration);
}

Tween ScaleTo(Transform& transform, float scale, double duration) {
  return ScaleTo(transform, glm::vec3(scale), duration);
}

Tween LocalMoveTo(Transform& transform, const glm::vec3& position, double duration) {
  return StartOn<glm::vec3>(
      transform, [&transform] { return transform.LocalPosition(); },
      [&transform](glm::vec3 value) { transform.SetLocalPosition(value); }, position, duration);
}

Tween LocalMoveXTo(Transform& transform, float x, double duration) {
  return StartOn<float>(
      transform, [&transform] { return transform.LocalPosition().x; },
      [&transform](float value) {
        // Read afresh at each step, so changes others make to y and z during the tween are kept.
        glm::vec3 position = transform.LocalPosition();
        position.x = value;
        transform.SetLocalPosition(position);
      },
      x, duration);
}

Tween LocalRotateTo(Transform& transform, const glm::vec3& eulerDegrees, double duration) {
  // The end rotation is converted once, here, while the start is read only when the tween begins,
  // after any delay.
  return StartOn<glm::quat>(
      transform, [&transform] { return transform.LocalRotation(); },
      [&transform](glm::quat value) { transform.SetLocalRotation(value); }, Transform::FromEuler(eulerDegrees),
      duration);
}

}  // namespace engine::tween
