/*
 * Writes the given address to the log as an info line.
 */
#include "game/core/open_address.h"

#include "engine/core/log.h"

namespace game {

void OpenAddress(const std::string& url) { engine::LogInfo("Open address: " + url); }

}  // namespace game
