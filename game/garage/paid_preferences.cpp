/*
 * Saves through the current storage and passes the outcome back; a failed write is logged, not
 * retried, and returns false.
 */
#include "game/garage/paid_preferences.h"

#include <string>

#include "engine/core/log.h"
#include "services/storage/storage.h"

namespace game {

bool FlushPaidPreferences(std::string_view tag) {
  if (services::Storage::Current().Prefs().Save()) return true;
  engine::LogError(std::string(tag) + " The preferences could not be written; the purchase may not outlive the app");
  return false;
}

}  // namespace game
