#pragma once

#include <string>

namespace game {

// Static pass-throughs to the device's preferences. Saving does not flush; the store is written
// on quit or when a caller flushes.
class PlayerPrefsManager {
 public:
  static int GetInt(const std::string& key, int defaultValue);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SaveInt(const std::string& key, int value);
  static void SaveString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
};

}  // namespace game
