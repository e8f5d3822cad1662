#pragma once

#include <functional>

#include "engine/tween/tween.h"
#include "engine/tween/tween_controls.h"

namespace engine::tween {

// A handle to a timeline of tweens, intervals and callbacks, played as one. Its parts are added
// before it starts (in the frame it was made); a tween put into it is driven by it alone.
class Sequence : public TweenControls<Sequence> {
 public:
  using TweenControls::TweenControls;

  // At the end of the timeline.
  Sequence Append(const Tween& tween);
  // With the part added last, at the same start.
  Sequence Join(const Tween& tween);
  // At `at` seconds from the sequence's start.
  Sequence Insert(double at, const Tween& tween);
  Sequence AppendInterval(double seconds);
  Sequence AppendCallback(std::function<void()> call);
};

// A new, empty sequence in the current world.
Sequence NewSequence();

}  // namespace engine::tween
