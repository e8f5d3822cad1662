#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace game {

// A stored whole number that fits an int; nothing for any other value, so a number beyond the
// range is refused rather than wrapped into one the game would take for real.
std::optional<int> StoredInt(const nlohmann::json& value);

// A member of a stored record; nothing when it is missing or null, as when it was never stored.
const nlohmann::json* StoredMember(const nlohmann::json& record, std::string_view name);

}  // namespace game
