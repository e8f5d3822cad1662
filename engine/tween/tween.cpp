/*
 * Swaps the curve of a live tween, which Seek reads each step.
 */
#include "engine/tween/tween.h"

#include "engine/tween/tween_node.h"

namespace engine::tween {

Tween Tween::SetEase(Ease ease) {
  if (const auto node = Live()) static_cast<detail::TweenNode&>(*node).ease = ease;
  return *this;
}

}  // namespace engine::tween
