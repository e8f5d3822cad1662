/*
 * Formats the amount in one fmt call; a negative one keeps its minus sign, so -50 gives "-50$".
 */
#include "game/garage/money_text.h"

#include <fmt/format.h>

namespace game {

std::string MoneyText(int amount) { return fmt::format("{}$", amount); }

}  // namespace game
