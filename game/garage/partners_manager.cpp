/*
 * Passes the address unchanged to the opener that belongs to this component's world.
 */
#include "game/garage/partners_manager.h"

#include "engine/core/world.h"
#include "engine/device/address_opener.h"

namespace game {

void PartnersManager::ToUrl(const std::string& url) { engine::AddressOpener::Of(GetWorld()).Open(url); }

}  // namespace game
