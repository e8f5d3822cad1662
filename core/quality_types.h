#pragma once

namespace game {

// The render quality levels; the value is the engine's quality level index.
enum class QualityTypes : int { Low = 0, Middle = 1, High = 2 };

}  // namespace game
