/*
 * Tests a stored number for finiteness and then for range, logging a warning on both paths that
 * replace it.
 */
#include "game/vehicle/stored_value.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

template <class Number>
Number CheckStoredValue(std::string_view tag, std::string_view key, Number stored, Number fallback,
                        StoredRange<Number> range) {
  if constexpr (std::is_floating_point_v<Number>) {
    // This must precede the range test: NaN compares false with both bounds, so clamping could not
    // bring it into range.
    if (!std::isfinite(stored)) {
      engine::LogWarning(fmt::format("{} {}: stored {} is not a number, using {}", tag, key, stored, fallback));
      return fallback;
    }
  }
  if (stored >= range.min && stored <= range.max) return stored;
  const Number used = std::clamp(stored, range.min, range.max);
  engine::LogWarning(
      fmt::format("{} {}: stored {} is outside {}..{}, using {}", tag, key, stored, range.min, range.max, used));
  return used;
}

// The template body lives here, so another number type needs its own instantiation beside these
// two.
template float CheckStoredValue<float>(std::string_view, std::string_view, float, float, StoredRange<float>);
template int CheckStoredValue<int>(std::string_view, std::string_view, int, int, StoredRange<int>);

}  // namespace game
