/*
 * Moves the shine on by the frame's time and drops the overshoot when it wraps: 0.99 after 0.04 s
 * gives 1.01, so -0.25.
 */
#include "game/garage/shine_sweep.h"

namespace game {

float StepShine(float position, double deltaSeconds) {
  const float next = position + kShineSpeed * static_cast<float>(deltaSeconds);
  return next >= 1.F ? kShineStart : next;
}

}  // namespace game
