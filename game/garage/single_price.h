#pragma once

#include "engine/core/static_event.h"

namespace game {

// The save of a single-price window: with enough money the purchase sound plays and the price is
// charged (true); otherwise a click and the window's not-enough-money event. One light pulse
// either way. A charge the wallet cannot store is refused and logged with the tag.
bool PayForSave(int price, const engine::StaticEvent<>& notEnoughMoney, const char* tag);

}  // namespace game
