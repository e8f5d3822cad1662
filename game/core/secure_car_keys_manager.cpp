/*
 * Turns a car's name into its key name through CarKeyMapping and reads or writes that key in the
 * protected store. SetKey puts the value in the store first and then flushes, and the flush
 * decides the result. The two start-up passes walk the same table, so a key outside it is neither
 * migrated nor checked.
 */
#include "game/core/secure_car_keys_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "services/storage/storage.h"

namespace game {

namespace {
services::ProtectedStore& Store() { return services::Storage::Current().Protected(); }
}  // namespace

// Matches the name exactly, case included. The result points into the static table, so it stays
// valid for the whole run.
const std::string_view* SecureCarKeysManager::KeyNameOf(std::string_view carName) {
  const auto found = std::find_if(CarKeyMapping.begin(), CarKeyMapping.end(),
                                  [&](const auto& row) { return row.first == carName; });
  return found == CarKeyMapping.end() ? nullptr : &found->second;
}

bool SecureCarKeysManager::SetCarKey(const std::string& carName, int value) {
  const std::string_view* keyName = KeyNameOf(carName);
  if (keyName == nullptr) {
    engine::LogWarning("[SecureCarKeys] Машина " + carName + " не найдена в маппинге ключей.");
    return false;
  }
  return SetKey(std::string(*keyName), value);
}

bool SecureCarKeysManager::HasCarKey(const std::string& carName) {
  const std::string_view* keyName = KeyNameOf(carName);
  return keyName != nullptr && HasKey(std::string(*keyName));
}

int SecureCarKeysManager::GetCarKey(const std::string& carName, int defaultValue) {
  const std::string_view* keyName = KeyNameOf(carName);
  return keyName == nullptr ? defaultValue : Store().GetInt(std::string(*keyName), defaultValue);
}

bool SecureCarKeysManager::HasKey(const std::string& keyName) { return Store().HasKey(keyName); }

bool SecureCarKeysManager::SetKey(const std::string& keyName, int value) {
  Store().SetInt(keyName, value);
  return Store().Flush();
}

void SecureCarKeysManager::MigrateOldKeys() {
  services::Storage& storage = services::Storage::Current();
  const services::Preferences& plain = storage.Prefs();
  for (const auto& [car, keyName] : CarKeyMapping) {
    const std::string name(keyName);
    // Only a plain value of 1 is copied, and an entry the protected store already holds wins: a
    // protected 0 is not replaced by a plain 1.
    if (plain.HasKey(name) && plain.GetInt(name, 0) == 1 && !storage.Protected().HoldsOwnEntry(name)) {
      storage.Protected().SetInt(name, 1);
    }
  }
  storage.Protected().Flush();
}

void SecureCarKeysManager::ValidateAllCarKeys() {
  for (const auto& [car, keyName] : CarKeyMapping) {
    const std::string name(keyName);
    if (!HasKey(name)) continue;
    const int value = Store().GetInt(name, 0);
    // A key holding 2 is removed, while 0 stays and still counts as present.
    if (value != 0 && value != 1) Store().DeleteKey(name);
  }
}

}  // namespace game
