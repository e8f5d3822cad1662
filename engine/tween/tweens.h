#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/target.h"
#include "engine/core/world_service.h"

namespace engine {
class World;
}

namespace engine::tween {

namespace detail {
class Node;
enum class NodeKind;
}  // namespace detail

// One world's running tweens and sequences. They advance once a frame, after routines and before
// OnLateUpdate; a tween made during a frame takes its first step in the next one.
class Tweens : public WorldService<Tweens> {
 public:
  static constexpr int kDefaultTweenCapacity = 200;
  static constexpr int kDefaultSequenceCapacity = 50;

  Tweens() = default;

  // Room reserved up front. Going past it grows the room and logs one warning; it never fails.
  void SetCapacity(int tweens, int sequences);
  // Tweens and sequences not yet ended; the tweens inside sequences count too.
  [[nodiscard]] int ActiveCount() const;

  // The tweens and sequences tied to `target` (a sequence also by what its tweens move), killed
  // where they stand or, with complete, completed. Returns how many.
  int Kill(Target target, bool complete = false);
  int Complete(Target target);
  void KillAll();

  // Engine side: the tween factories hand their new tweens and sequences over here.
  void Adopt(std::shared_ptr<detail::Node> node);

 private:
  friend class detail::Node;

  friend class WorldService<Tweens>;
  void OnAttach(World& world);
  void Advance();
  void Ended(detail::NodeKind kind);
  void Warn(const std::string& text) const;
  void Reserve();

  std::vector<std::shared_ptr<detail::Node>> running_;  // top-level ones; ended and nested leave at the step's end
  int tweenCount_ = 0;
  int sequenceCount_ = 0;
  int tweenCapacity_ = kDefaultTweenCapacity;
  int sequenceCapacity_ = kDefaultSequenceCapacity;
};

}  // namespace engine::tween
