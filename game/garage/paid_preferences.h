#pragma once

#include <string_view>

namespace game {

// Writes the preferences to disk at once: what the player just paid for must survive a killed
// app. A failure is logged with the caller's tag.
bool FlushPaidPreferences(std::string_view tag);

}  // namespace game
