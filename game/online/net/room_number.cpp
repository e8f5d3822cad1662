/*
 * Turns a float, int or text room value into a finite float, or into nothing.
 */
#include "game/online/net/room_number.h"

#include <cmath>

#include "engine/core/parse_number.h"
#include "services/realtime/room_value.h"

namespace game {

std::optional<float> RoomNumber(const services::RoomValue& value) {
  float number = 0;
  if (value.IsFloat()) {
    number = value.Float();
  } else if (value.IsInt()) {
    number = static_cast<float>(value.Int());
  } else if (value.IsString()) {
    const auto parsed = engine::ParseNumber<float>(value.String());
    if (!parsed) return std::nullopt;
    number = *parsed;
  } else {
    return std::nullopt;
  }
  // A value sent as a float can itself be NaN or infinite, so the check follows all the branches.
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace game
