#pragma once

#include <string_view>

namespace game {

// What a stored setting can hold when the game wrote it itself, with room to spare: the bounds
// only catch what a broken or edited store hands back.
template <class Number>
struct StoredRange {
  Number min;
  Number max;
};

// A value read back from a store, made fit for the car: a non-finite one is the fallback, one
// outside the range its nearest bound, and either is warned about under the reader's tag (as
// "[VehicleCustomization]"). A value in range comes back as it is. For float and int.
template <class Number>
[[nodiscard]] Number CheckStoredValue(std::string_view tag, std::string_view key, Number stored, Number fallback,
                                      StoredRange<Number> range);

extern template float CheckStoredValue<float>(std::string_view, std::string_view, float, float, StoredRange<float>);
extern template int CheckStoredValue<int>(std::string_view, std::string_view, int, int, StoredRange<int>);

}  // namespace game
