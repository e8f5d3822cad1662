/*
 * Builds one world's three stores over files in its data folder and keeps them in a slot for that
 * world, where Of and Current find them again. Install has to run first, as an empty slot makes
 * both throw. The quit hook it adds flushes preferences and protected values.
 */
#include "services/storage/storage.h"

#include <stdexcept>

#include "engine/core/world.h"

namespace services {

namespace {
const engine::WorldLocal<std::unique_ptr<Storage>> installed;
}  // namespace

// protected_ is given preferences_, so preferences_ must stay declared before it in the class:
// members are built in that order.
Storage::Storage(const std::filesystem::path& dataDir, const Preferences::Warn& warn)
    : preferences_(dataDir / kPreferencesFile, warn),
      saveFile_(dataDir / kSaveFile, warn),
      protected_(dataDir / kProtectedFile, dataDir / kProtectedKeyFile, preferences_, warn) {}

void Storage::Flush() {
  preferences_.Save();
  protected_.Flush();
}

void Storage::Install(engine::World& world) {
  if (world.DataDir().empty()) throw std::logic_error("a world needs a data folder for its stores");
  auto warn = [&world](const std::string& message) { engine::LogTo(world, engine::LogLevel::Warning, message); };
  auto& slot = installed.Get(world);
  slot = std::make_unique<Storage>(world.DataDir(), warn);
  world.AddQuitHook([&world] { Of(world).Flush(); });
}

bool Storage::IsInstalled(engine::World& world) { return installed.Get(world) != nullptr; }

Storage& Storage::Of(engine::World& world) {
  auto& slot = installed.Get(world);
  if (slot == nullptr) throw std::logic_error("the world's stores are not installed");
  return *slot;
}

Storage& Storage::Current() { return Of(engine::World::Current()); }

}  // namespace services
