/*
 * Reads single values out of stored JSON, turning unsuitable ones into an empty result instead of
 * an error.
 */
#include "game/core/stored_values.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {

std::optional<int> StoredInt(const nlohmann::json& value) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  // Tested first because nlohmann's is_number_integer is also true for unsigned numbers, and a
  // value above the int64 range would wrap when read as signed.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(number);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= kMin && number <= kMax) return static_cast<int>(number);
  }
  return std::nullopt;
}

const nlohmann::json* StoredMember(const nlohmann::json& record, std::string_view name) {
  const auto found = record.find(name);
  // The pointer leads into record, so it must not outlive it.
  return found == record.end() || found->is_null() ? nullptr : &*found;
}

}  // namespace game
