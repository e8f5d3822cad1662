#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace services {

// Reading credentials from the game data without ever putting them in a message: these helpers
// answer only yes or no.

// The object's string member, if there is one.
[[nodiscard]] bool ReadConfigString(const nlohmann::json& object, const char* name, std::string* value);
[[nodiscard]] bool IsHexDigits(std::string_view text, std::size_t count);
// 8-4-4-4-12 hexadecimal digits.
[[nodiscard]] bool IsGuid(std::string_view text);

}  // namespace services
