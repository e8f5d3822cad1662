#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// Car unlock keys in the protected store. A car counts as unlocked while its key is present,
// whatever the value; older versions kept keys in the plain preferences, which still count.
class SecureCarKeysManager {
 public:
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> CarKeyMapping = {{
      {"Supra", "fnf"},
      {"BMWM8", "m8"},
      {"AMG GT", "amg"},
      {"911", "911"},
      {"CLS 63", "CLS"},
      {"Chiron", "crn"},
      {"Escalade", "escalade"},
      {"Challenger SRT", "challenger"},
      {"BYD Song", "byd"},
      {"Gallardo", "gallardo"},
      {"488 Pista", "pista"},
  }};

  // False when the car has no key or the key could not be written to disk.
  static bool SetCarKey(const std::string& carName, int value);
  static bool HasCarKey(const std::string& carName);
  static int GetCarKey(const std::string& carName, int defaultValue);
  static bool HasKey(const std::string& keyName);
  // False when the key could not be written to disk (it is kept in memory).
  static bool SetKey(const std::string& keyName, int value);
  // Start-up: copies granted plain keys of older versions into the protected store.
  static void MigrateOldKeys();
  // Start-up: removes keys holding anything but 0 or 1.
  static void ValidateAllCarKeys();

 private:
  static const std::string_view* KeyNameOf(std::string_view carName);
};

}  // namespace game
