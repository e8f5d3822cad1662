#include "game/core/save_system.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "services/storage/storage.h"

namespace game {

namespace {
services::SaveFile& File() { return services::Storage::Current().Save(); }
}  // namespace

void SaveSystem::OnEnable() {
  // The save file is opened with the world's stores; reaching it here fails loudly if it is not.
  services::Storage::Current();
  Load();
}

void SaveSystem::OnDisable() { Save(); }

void SaveSystem::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) Save();
}

void SaveSystem::OnQuit() { Save(); }

bool SaveSystem::Save() {
  // As text: the cars go in catalogue order, which a JSON value would sort away.
  _lastSaveFailed = !File().SaveText(std::string(TuningDataKey), TuningSaveDataText(TuningData));
  return !_lastSaveFailed;
}

void SaveSystem::Load() {
  if (_lastSaveFailed) {
    // Reading the file now would throw away every purchase since the last save that made it.
    engine::LogWarning("[SaveSystem] TuningData not reloaded: the last save failed, the record in memory is kept");
    return;
  }
  try {
    std::vector<UnreadableCarEntry> unreadableCars;
    const std::optional<std::string> stored = File().LoadText(std::string(TuningDataKey));
    TuningData = stored ? ReadTuningSaveDataText(*stored, unreadableCars) : TuningSaveData{};
    TuningData.CheckCarsTuningData();
    for (const UnreadableCarEntry& car : unreadableCars) {
      engine::LogWarning(fmt::format("[SaveSystem] TuningData of \"{}\" could not be read, fresh values are used: {}",
                                     car.carName, car.reason));
    }
    // The next save writes fresh values over those entries.
    if (!unreadableCars.empty()) KeepStoredRecordAside();
  } catch (const std::exception& error) {
    engine::LogWarning(std::string(LoadFailedWarning) + error.what());
    // The next save writes the fresh record over the stored one; the player's data stays recoverable.
    KeepStoredRecordAside();
    TuningData = TuningSaveData{};
    TuningData.CheckCarsTuningData();
  }
}

void SaveSystem::KeepStoredRecordAside() {
  // When it cannot be kept, the save file says so.
  if (const auto kept = File().KeepAsideRecord(std::string(TuningDataKey))) {
    engine::LogWarning(fmt::format("[SaveSystem] The stored TuningData is kept as {}", kept->string()));
  }
}

}  // namespace game
