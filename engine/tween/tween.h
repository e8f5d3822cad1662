#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/tween_controls.h"

namespace engine::tween {

class Sequence;

// A handle to one tween: a value moved from where it is when the tween starts to an end value.
// Made by the factories (To, ScaleTo, FadeTo, DelayedCall...).
class Tween : public TweenControls<Tween> {
 public:
  using TweenControls::TweenControls;

  Tween SetEase(Ease ease);

 private:
  friend class Sequence;
};

}  // namespace engine::tween
