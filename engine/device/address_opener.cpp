/*
 * Turns a request to open an address into a record stamped with the world's real time and frame
 * number, plus an info log line.
 */
#include "engine/device/address_opener.h"

#include "engine/core/log.h"

namespace engine {

bool AddressOpener::Open(const std::string& url) {
  World& world = GetWorld();
  if (url.empty()) {
    LogTo(world, LogLevel::Error, "[Device] refused to open an empty address");
    return false;
  }
  opened_.push_back({url, world.GetClock().RealTime(), world.GetClock().FrameCount()});
  LogTo(world, LogLevel::Info, "[Device] open address " + url);
  return true;
}

}  // namespace engine
