/*
 * Parses one textual setting and writes it into a device profile. The text is split into key and
 * value, the key selects a branch, and each branch checks its whole value before it assigns, which
 * is what leaves the profile untouched on failure. Every failure leaves through Refuse, which
 * fills the optional error text.
 */
#include "engine/device/device_profile.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/parse_number.h"

namespace engine {
namespace {

// Digits only, greater than zero, within int.
std::optional<int> PositiveNumber(std::string_view text) {
  const auto value = ParseNumber<int>(text);
  // The order matters: front() is read only after a successful parse.
  if (!value || text.front() == '-' || *value <= 0) return std::nullopt;
  return value;
}

// Returns false in every case, so a caller can report and fail in a single return statement.
bool Refuse(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

}  // namespace

std::string ToString(DeviceProfile::NetworkReachability reachability) {
  switch (reachability) {
    case DeviceProfile::NetworkReachability::NotReachable:
      return "NotReachable";
    case DeviceProfile::NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case DeviceProfile::NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value that matches no enumerator, such as one made by a cast.
  return "Unknown";
}

bool ApplyDeviceOverride(DeviceProfile& profile, std::string_view assignment, std::string* error) {
  // Only the first '=' separates, so "version=1=2" gives the key "version" and the value "1=2".
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    return Refuse(error, fmt::format("device override \"{}\" is not key=value", assignment));
  }
  const std::string_view key = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);

  if (key == "language" || key == "gpu" || key == "version") {
    if (value.empty()) return Refuse(error, fmt::format("device {} must not be empty", key));
    // The three text settings differ only in their target, so one reference picks the field and
    // the assignment is shared.
    std::string& field = key == "language" ? profile.language
                         : key == "gpu"    ? profile.graphicsDeviceName
                                           : profile.appVersion;
    field = value;
    return true;
  }
  if (key == "memory") {
    const std::optional<int> megabytes = PositiveNumber(value);
    if (!megabytes) return Refuse(error, fmt::format("device memory \"{}\" is not a positive number of MB", value));
    profile.systemMemoryMB = *megabytes;
    return true;
  }
  if (key == "resolution") {
    const size_t by = value.find_first_of("xX");
    const std::optional<int> width = by == std::string_view::npos ? std::nullopt : PositiveNumber(value.substr(0, by));
    // The height is parsed only once the width is valid, so `by` is a real position here and an
    // empty height covers both failures. For "2340x1080" the separator is at 4, giving 2340 and
    // 1080; "2340x" fails on the height.
    const std::optional<int> height = width ? PositiveNumber(value.substr(by + 1)) : std::nullopt;
    if (!height) return Refuse(error, fmt::format("device resolution \"{}\" is not WIDTHxHEIGHT", value));
    // Both numbers are known to be good by now, so a bad height can't leave a new width behind.
    profile.screenWidth = *width;
    profile.screenHeight = *height;
    return true;
  }
  if (key == "reachability") {
    using Reachability = DeviceProfile::NetworkReachability;
    if (value == "none") {
      profile.reachability = Reachability::NotReachable;
    } else if (value == "carrier") {
      profile.reachability = Reachability::ReachableViaCarrierDataNetwork;
    } else if (value == "wifi") {
      profile.reachability = Reachability::ReachableViaLocalAreaNetwork;
    } else {
      return Refuse(error, fmt::format("device reachability \"{}\" is not none, carrier or wifi", value));
    }
    return true;
  }
  if (key == "development") {
    if (value != "on" && value != "off") {
      return Refuse(error, fmt::format("device development \"{}\" is not on or off", value));
    }
    // Only "on" and "off" get this far, so one comparison decides the flag.
    profile.developmentBuild = value == "on";
    return true;
  }
  // The list of keys in this message is written by hand and has to follow the branches above.
  return Refuse(error, fmt::format("unknown device key \"{}\" (known: language, memory, gpu, resolution, "
                                   "reachability, version, development)",
                                   key));
}

}  // namespace engine
