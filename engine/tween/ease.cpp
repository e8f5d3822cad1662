/*
 * Turns linear progress into eased progress with curves that run from 0 to 1.
 */
#include "engine/tween/ease.h"

#include <algorithm>

namespace engine::tween {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return t * (2.f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.f * t * t;
      // Mirrors the first half: 0.25 gives 0.125, and 0.75 gives 0.875.
      const float back = -2.f * t + 2.f;
      return 1.f - back * back / 2.f;
    }
  }
  return t;
}

}  // namespace engine::tween
