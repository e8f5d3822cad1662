#pragma once

namespace game {

// A shine that sweeps across a picture: its position runs from kShineStart at half a unit per
// second and starts over once it reaches 1, so one sweep lasts 2.5 s.
inline constexpr float kShineStart = -0.25F;
inline constexpr float kShineSpeed = 0.5F;

// The position after one frame of `deltaSeconds`.
[[nodiscard]] float StepShine(float position, double deltaSeconds);

}  // namespace game
