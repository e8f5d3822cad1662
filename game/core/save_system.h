#pragma once

#include <string_view>

#include "game/core/singleton_behaviour.h"
#include "game/core/tuning_save_data.h"

namespace game {

// Keeps the tuning record in memory: loaded, repaired and migrated whenever the system is
// enabled, written back when it is disabled, when the app loses focus and when it quits.
class SaveSystem : public SingletonBehaviour<SaveSystem> {
 public:
  static constexpr std::string_view TuningDataKey = "TuningData";
  static constexpr std::string_view LoadFailedWarning =
      "[SaveSystem] Ошибка загрузки TuningData, используются значения по умолчанию: ";

  // The live record; every writer changes it in place, then calls Save.
  TuningSaveData TuningData;

  // Writes TuningData into the save file. False when the file could not be written (the save file
  // logs why); until a later save succeeds, Load keeps the record in memory.
  bool Save();
  // Reads, repairs and migrates the record. A record that cannot be read is kept aside in a file
  // beside the save file and a fresh one is used.
  void Load();

 protected:
  void AfterInit() override {}
  void OnEnable() override;
  void OnDisable() override;
  void OnFocusChanged(bool hasFocus) override;
  void OnQuit() override;

 private:
  void KeepStoredRecordAside();

  bool _lastSaveFailed = false;
};

}  // namespace game
