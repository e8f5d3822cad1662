#pragma once

#include <cstdint>
#include <optional>

namespace game {

// The room service's clock is a signed 32-bit count of milliseconds that wraps around; times are
// added and compared in that arithmetic.
[[nodiscard]] constexpr std::int32_t AddServerMs(std::int32_t ts, std::int64_t ms) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ts) + static_cast<std::uint32_t>(ms));
}
// later − earlier, wrapped.
[[nodiscard]] constexpr std::int32_t ServerMsBetween(std::int32_t later, std::int32_t earlier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

// The whole seconds a countdown label shows for the time left; none once the start is reached
// (a remaining time counts only from 1 ms).
[[nodiscard]] constexpr std::optional<int> CountdownSecondsLeft(std::int32_t remainingMs) {
  if (remainingMs < 1) return std::nullopt;
  return static_cast<int>((static_cast<std::int64_t>(remainingMs) + 999) / 1000);
}

}  // namespace game
