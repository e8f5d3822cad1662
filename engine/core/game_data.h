#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The files that ship with the game (catalogue records, localisation tables, scene values).
// KESTRIN_GAME_DATA in the environment points elsewhere, e.g. for an installed copy.
std::filesystem::path GameDataDir();
std::filesystem::path GameDataPath(std::string_view relative);
// The whole file, or nothing (with an error in the log) when it cannot be read.
std::optional<std::string> ReadGameData(std::string_view relative);

}  // namespace engine
