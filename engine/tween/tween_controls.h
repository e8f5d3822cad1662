#pragma once

#include <functional>
#include <memory>

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace engine::tween {

namespace detail {
class Node;
}

// The controls that tweens and sequences share. A handle is weak: once its tween has ended or
// was killed (or its world is gone) every call does nothing. Setters return the handle.
template <class Self>
class TweenControls {
 public:
  TweenControls() = default;
  explicit TweenControls(std::weak_ptr<detail::Node> node) : node_(std::move(node)) {}

  // Seconds to wait before starting; only before it has started, and not inside a sequence.
  Self SetDelay(double seconds);
  // True: runs on real time, untouched by the time scale. False (the default): game time.
  // A tween inside a sequence runs on its sequence's clock.
  Self SetUpdate(bool ignoreTimeScale);
  // Runs once, when it reaches its end or is completed; never when killed.
  Self OnComplete(std::function<void()> call);
  // Runs after every step that changed its values.
  Self OnUpdate(std::function<void()> call);
  // Ties it to an object or component: it is found by that target, and killed silently once the
  // target is destroyed.
  Self SetTarget(const Object& target);
  Self SetTarget(const Component& target);

  // Stops where it stands; with complete, jumps to the end and runs OnComplete instead.
  void Kill(bool complete = false);
  void Complete();

  // Not yet ended or killed.
  [[nodiscard]] bool IsActive() const;
  // Active and started: past its delay (inside a sequence: reached by it).
  [[nodiscard]] bool IsPlaying() const;

 protected:
  [[nodiscard]] std::shared_ptr<detail::Node> Live() const;
  [[nodiscard]] Self Handle() const { return static_cast<const Self&>(*this); }

  std::weak_ptr<detail::Node> node_;
};

}  // namespace engine::tween
