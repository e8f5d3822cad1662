#pragma once

#include <string>

namespace game {

// A price or amount as the garage shows it: ASCII digits without separators, then "$" ("190000$"),
// whatever the language or the process locale.
[[nodiscard]] std::string MoneyText(int amount);

}  // namespace game
