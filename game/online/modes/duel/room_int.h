#pragma once

#include <cstdint>
#include <string>

namespace services {
class RoomValue;
}

namespace game {

// An int another client sent, the way the general number conversion reads it: an int as it is, a
// float rounded to the nearest (halves to even), a decimal text. False, and why in *error, for
// anything else: null, bool, another kind, text that is no whole number, a value beyond int.
[[nodiscard]] bool RoomInt(const services::RoomValue& value, std::int32_t* out, std::string* error);

}  // namespace game
