#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the game may ask of the device it runs on. The defaults are a mid-range phone; the command
// line and tests change them with ApplyDeviceOverride.
struct DeviceProfile {
  enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

  std::string language = "English";  // the language's name as the system gives it: "Russian", "Uzbek", ...
  int systemMemoryMB = 4096;
  std::string graphicsDeviceName = "Adreno (TM) 618";
  int screenWidth = 2340;  // held in landscape, as the game is played
  int screenHeight = 1080;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool isMobilePlatform = true;
  bool isEditor = false;
  std::string platform = "Android";
  std::string appVersion = "1.0.0";
  std::string packageId = "com.tolmark.Kestrin";
  // A build with the developer tools; a release build (the default) has none.
  bool developmentBuild = false;

  bool operator==(const DeviceProfile&) const = default;
};

std::string ToString(DeviceProfile::NetworkReachability reachability);

// Applies one "key=value": language, memory (MB), gpu, resolution (WxH), reachability
// (none|carrier|wifi), version or development (on|off). A bad key or value changes nothing, returns
// false and, when given, says why in *error.
bool ApplyDeviceOverride(DeviceProfile& profile, std::string_view assignment, std::string* error);

}  // namespace engine
