#include "game/online/net/room_number.h"

#include <charconv>
#include <cmath>

#include "services/realtime/room_value.h"

namespace game {

std::optional<float> RoomNumber(const services::RoomValue& value) {
  float number = 0;
  if (value.IsFloat()) {
    number = value.Float();
  } else if (value.IsInt()) {
    number = static_cast<float>(value.Int());
  } else if (value.IsString()) {
    const std::string& text = value.String();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace game
