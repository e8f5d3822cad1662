#pragma once

#include <filesystem>
#include <memory>

#include "services/storage/preferences.h"
#include "services/storage/protected_store.h"
#include "services/storage/save_file.h"

namespace engine {
class World;
}

namespace services {

// One device's stores, kept in its data folder. A normal quit flushes them; a killed process
// keeps only what was flushed (and every save-file write, which happens at once).
class Storage {
 public:
  static constexpr const char* kPreferencesFile = "preferences.json";
  static constexpr const char* kSaveFile = "save.json";
  static constexpr const char* kProtectedFile = "protected.json";
  static constexpr const char* kProtectedKeyFile = "protected.key";

  explicit Storage(const std::filesystem::path& dataDir, const Preferences::Warn& warn = {});

  Preferences& Prefs() { return preferences_; }
  SaveFile& Save() { return saveFile_; }
  ProtectedStore& Protected() { return protected_; }
  void Flush();

  // Makes the stores of a world in its data folder; warnings go to the world's log.
  static void Install(engine::World& world);
  [[nodiscard]] static bool IsInstalled(engine::World& world);
  static Storage& Of(engine::World& world);
  static Storage& Current();

 private:
  Preferences preferences_;
  SaveFile saveFile_;
  ProtectedStore protected_;
};

}  // namespace services
