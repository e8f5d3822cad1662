#pragma once

#include <string>

namespace game {

// Opens the address with the device: a store page, the messenger channel, a partner's site.
void OpenAddress(const std::string& url);

}  // namespace game
