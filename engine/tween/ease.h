#pragma once

namespace engine::tween {

// How a tween's progress is shaped. OutQuad is what every tween gets unless told otherwise.
enum class Ease { Linear, OutQuad, InOutQuad };

// Eased progress for linear progress t; t is clamped to 0..1 first.
[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace engine::tween
