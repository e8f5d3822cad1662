#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace game {

// A stored whole number that fits an int; nothing for any other value, so a number beyond the
// range is refused rather than wrapped into one the game would take for real.
std::optional<int> StoredInt(const nlohmann::json& value);

}  // namespace game
