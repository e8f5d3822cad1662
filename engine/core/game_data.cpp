/*
 * Finds the game's data directory and reads a whole file below it into a string. The directory is
 * looked up on each call, so a changed environment variable takes effect at the next read.
 */
#include "engine/core/game_data.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

std::filesystem::path GameDataDir() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("KESTRIN_GAME_DATA"); dir != nullptr && *dir != '\0') return dir;
  return KESTRIN_DATA_DIR;
}

std::filesystem::path GameDataPath(std::string_view relative) { return GameDataDir() / relative; }

std::optional<std::string> ReadGameData(std::string_view relative) {
  const std::filesystem::path path = GameDataPath(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogError("Game data missing: " + path.string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace engine
