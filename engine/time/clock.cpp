#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

int Clock::BeginFrame(double unscaledDelta) {
  unscaledDelta = std::max(0.0, unscaledDelta);
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  deltaTime_ = std::min(unscaledDelta, kMaximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
  // A tiny tolerance keeps 50 steps in a second of 1/60 frames despite rounding.
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  return steps;
}

void Clock::BeginFixedStep() {
  fixedTime_ += kFixedDeltaTime;
  inFixedStep_ = true;
}

}  // namespace engine
