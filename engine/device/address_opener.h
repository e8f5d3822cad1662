#pragma once

#include <string>
#include <vector>

#include "engine/core/world_service.h"

namespace engine {

// One address the game asked the device to open (a store page, a partner's site).
struct OpenedAddress {
  std::string url;
  double time = 0;  // the world's real time
  long frame = 0;
};

// The device's way out to a browser or store, one per world. Nothing leaves the process: every
// address is recorded and logged, so tests and the console see where the player would have gone.
class AddressOpener : public WorldService<AddressOpener> {
 public:
  AddressOpener() = default;

  // Refused (false, an error in the log, nothing recorded) for an empty address.
  bool Open(const std::string& url);

  [[nodiscard]] const std::vector<OpenedAddress>& Opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  std::vector<OpenedAddress> opened_;
};

}  // namespace engine
