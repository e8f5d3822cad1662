#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// A counter plus an amount, stopping at the ends of int instead of wrapping: stored counters can
// hold anything a preferences file was edited to, and a wrapped rating or session count would be
// written back and posted. The amount is wide so that a caller's own sum cannot wrap before it.
[[nodiscard]] constexpr int SaturatingAdd(int total, std::int64_t amount) {
  constexpr std::int64_t kMost = std::numeric_limits<int>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<int>::min();
  if (amount > kMost - total) return static_cast<int>(kMost);
  if (amount < kLeast - total) return static_cast<int>(kLeast);
  return static_cast<int>(total + amount);
}

}  // namespace engine
