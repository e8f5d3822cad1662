/*
 * Implements the controls shared by tween and sequence handles. Each call first asks Live for the
 * node and does nothing without one; setters then store into the node, whose Advance and Seek read
 * the values later. Kill and Complete share one path, which refuses nodes that a sequence drives.
 */
#include "engine/tween/tween_controls.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/target.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_node.h"

namespace engine::tween {

template <class Self>
std::shared_ptr<detail::Node> TweenControls<Self>::Live() const {
  std::shared_ptr<detail::Node> node = node_.lock();
  // An ended node may still be held by someone, such as its sequence, so the flag counts as well
  // as the pointer.
  return node != nullptr && !node->ended ? node : nullptr;
}

template <class Self>
Self TweenControls<Self>::SetDelay(double seconds) {
  if (const auto node = Live()) {
    if (node->nested) {
      node->Warn("Tween delay can't change once the tween is in a sequence");
    } else if (!node->begun) {
      // The delay counts from the tween's creation: setting 1 s after 0.4 s have elapsed leaves
      // 0.6 s. Negative values and NaN become 0.
      node->delay = seconds > 0 ? seconds : 0;
    }
  }
  return Handle();
}

template <class Self>
Self TweenControls<Self>::SetUpdate(bool ignoreTimeScale) {
  if (const auto node = Live()) node->ignoreTimeScale = ignoreTimeScale;
  return Handle();
}

template <class Self>
Self TweenControls<Self>::OnComplete(std::function<void()> call) {
  if (const auto node = Live()) node->onComplete = std::move(call);
  return Handle();
}

template <class Self>
Self TweenControls<Self>::OnUpdate(std::function<void()> call) {
  if (const auto node = Live()) node->onUpdate = std::move(call);
  return Handle();
}

template <class Self>
Self TweenControls<Self>::SetTarget(const Object& target) {
  if (const auto node = Live()) {
    // The key replaces the one the factory set, so the tween is no longer found by that. The owner
    // in writes stays, and the loss of either object ends the tween.
    node->targetKey = Target(target).Key();
    node->target = Ref<const Tracked>(target);
  }
  return Handle();
}

template <class Self>
Self TweenControls<Self>::SetTarget(const Component& target) {
  if (const auto node = Live()) {
    node->targetKey = Target(target).Key();
    node->target = Ref<const Tracked>(target);
  }
  return Handle();
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
  const auto node = Live();
  if (node == nullptr) return;
  if (node->nested) {
    node->Warn("Tween inside a sequence is driven by the sequence: kill or complete the sequence");
    return;
  }
  if (complete) {
    node->Complete();
  } else {
    node->Kill();
  }
}

template <class Self>
void TweenControls<Self>::Complete() {
  Kill(true);
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
  return Live() != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
  const auto node = Live();
  return node != nullptr && node->begun;
}

// The member bodies are visible only in this source file, so both handle types are instantiated
// here for other files to link against.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

}  // namespace engine::tween
