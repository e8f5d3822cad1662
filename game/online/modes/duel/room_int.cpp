/*
 * Reads a room value as an int32 by its kind: ints pass straight through, floats are rounded and
 * range-checked, texts are parsed. On failure *out keeps its old value; on success *error does.
 */
#include "game/online/modes/duel/room_int.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/core/parse_number.h"
#include "services/realtime/room_value.h"

namespace game {

namespace {

constexpr const char* kOutOfRange = "Value was either too large or too small for an Int32.";
// A double holds both int32 limits exactly; a float would round the upper one to 2147483648.
constexpr double kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kMax = std::numeric_limits<std::int32_t>::max();

bool Fits(double number, std::int32_t* out, std::string* error) {
  // NaN passes both comparisons, so it needs the finite test. The check must precede the cast,
  // which is undefined for a value out of range.
  if (!std::isfinite(number) || number < kMin || number > kMax) {
    *error = kOutOfRange;
    return false;
  }
  *out = static_cast<std::int32_t>(number);
  return true;
}

}  // namespace

bool RoomInt(const services::RoomValue& value, std::int32_t* out, std::string* error) {
  switch (value.GetKind()) {
    case services::RoomValue::Kind::Int:
      *out = value.Int();
      return true;
    case services::RoomValue::Kind::Float:
      return Fits(std::nearbyint(static_cast<double>(value.Float())), out, error);
    case services::RoomValue::Kind::String: {
      const std::string& text = value.String();
      if (const auto parsed = engine::ParseNumber<std::int32_t>(text)) {
        *out = *parsed;
        return true;
      }
      // Only picks the message: "99999999999" is all digits and so out of range, while "12a" or a
      // lone "-" is badly formed.
      const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
      const bool whole = text.size() > digits &&
                         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; });
      *error = whole ? kOutOfRange : "Input string was not in a correct format: " + value.ToString();
      return false;
    }
    default:
      *error = "Unable to cast " + value.ToString() + " to an Int32.";
      return false;
  }
}

}  // namespace game
