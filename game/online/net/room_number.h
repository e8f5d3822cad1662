#pragma once

#include <optional>

namespace services {
class RoomValue;
}

namespace game {

// A number another client sent: an int, a float, or a text written with "." whatever the
// device's language. None for anything else and for a number that is not finite.
[[nodiscard]] std::optional<float> RoomNumber(const services::RoomValue& value);

}  // namespace game
