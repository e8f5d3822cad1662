/*
 * Reads or changes one world's device settings while the game runs. With no arguments it prints
 * the profile, the version document's address and the addresses opened so far; otherwise the
 * assignments go through a copy of the profile. The version address is kept in the world's web
 * addresses, apart from the profile.
 */
#include "app/device_command.h"

#include <ostream>

#include "engine/core/world.h"
#include "engine/device/address_opener.h"
#include "engine/device/device_profile.h"
#include "services/http/web_addresses.h"

namespace app {

bool DeviceCommand(engine::World& world, const std::vector<std::string>& args, std::ostream& out,
                   std::string* error) {
  engine::DeviceProfile& profile = world.Device();
  if (args.empty()) {
    out << "language: " << profile.language << '\n'
        << "memory: " << profile.systemMemoryMB << " MB\n"
        << "gpu: " << profile.graphicsDeviceName << '\n'
        << "resolution: " << profile.screenWidth << 'x' << profile.screenHeight << '\n'
        << "reachability: " << engine::ToString(profile.reachability) << '\n'
        << "version: " << profile.appVersion << '\n'
        << "version document: " << services::WebAddresses::Of(world).versionConfigUrl << '\n';
    const auto& opened = engine::AddressOpener::Of(world).Opened();
    out << "addresses opened:" << (opened.empty() ? " none" : "") << '\n';
    for (const auto& address : opened) out << "  " << address.url << '\n';
    return true;
  }
  // Assignments build up on this copy, so with "memory=2048 bad" the failure on the second word
  // returns before the first reaches the live profile. A repeated key is applied in order.
  engine::DeviceProfile changed = profile;
  for (const std::string& assignment : args) {
    if (!engine::ApplyDeviceOverride(changed, assignment, error)) return false;
  }
  profile = changed;
  out << "ok\n";
  return true;
}

void ApplyVersionAddress(engine::World& world, const std::string& url) {
  services::WebAddresses::Of(world).versionConfigUrl = url;
}

}  // namespace app
