#pragma once

#include <cstdint>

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

}  // namespace game
