/*
 * Forwards each call to the preferences of the current storage.
 */
#include "game/core/player_prefs_manager.h"

#include "services/storage/storage.h"

namespace game {

namespace {
// Looked up anew on each call and not cached, so the calls follow whichever storage is current.
services::Preferences& Prefs() { return services::Storage::Current().Prefs(); }
}  // namespace

int PlayerPrefsManager::GetInt(const std::string& key, int defaultValue) { return Prefs().GetInt(key, defaultValue); }

std::string PlayerPrefsManager::GetString(const std::string& key, const std::string& defaultValue) {
  return Prefs().GetString(key, defaultValue);
}

void PlayerPrefsManager::SaveInt(const std::string& key, int value) { Prefs().SetInt(key, value); }

void PlayerPrefsManager::SaveString(const std::string& key, const std::string& value) { Prefs().SetString(key, value); }

void PlayerPrefsManager::DeleteKey(const std::string& key) { Prefs().DeleteKey(key); }

// Clears the whole store, including the language code and car keys saved through this class.
void PlayerPrefsManager::DeleteAll() { Prefs().DeleteAll(); }

}  // namespace game
