#pragma once

#include <string>
#include <string_view>

namespace game {

// A value for a URL query: every byte but the unreserved ones (letters, digits, "-", ".", "_",
// "~") as %XX, so a space is %20, "+" is %2B and UTF-8 goes byte by byte.
[[nodiscard]] std::string EncodeQueryValue(std::string_view value);

}  // namespace game
