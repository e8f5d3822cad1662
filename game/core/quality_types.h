#pragma once

#include <algorithm>
#include <string_view>

namespace game {

// The render quality levels; the value is the engine's quality level index.
enum class QualityTypes : int { Low = 0, Middle = 1, High = 2 };

inline constexpr int kQualityTypesCount = 3;

// Stored levels come from older versions and other writers; every reader clamps them, so per-level
// tables are never indexed out of range.
[[nodiscard]] constexpr QualityTypes ClampQualityTypes(int value) {
  return static_cast<QualityTypes>(std::clamp(value, static_cast<int>(QualityTypes::Low), static_cast<int>(QualityTypes::High)));
}
[[nodiscard]] constexpr QualityTypes ClampQualityTypes(QualityTypes level) {
  return ClampQualityTypes(static_cast<int>(level));
}

[[nodiscard]] constexpr std::string_view ToString(QualityTypes level) {
  switch (ClampQualityTypes(level)) {
    case QualityTypes::Low: return "Low";
    case QualityTypes::Middle: return "Middle";
    case QualityTypes::High: return "High";
  }
  return "Low";
}

}  // namespace game
