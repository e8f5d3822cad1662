/*
 * Fills a GameLinks from the JSON text of a game data file. Absent text or a root that is not an
 * object returns empty links, while a bad string member is logged and leaves just its own field
 * empty.
 */
#include "game/core/game_links.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/core/log.h"

namespace game {

GameLinks GameLinks::Load() {
  GameLinks links;
  const auto text = engine::ReadGameData(kFile);
  if (!text) return links;
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so takes the error path below.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    engine::LogError(std::string("Game data unreadable: ") + kFile + ": expected an object");
    return links;
  }
  const auto read = [&json](const char* name, std::string* value) {
    const auto found = json.find(name);
    if (found == json.end() || !found->is_string()) {
      engine::LogError(std::string("Game data unreadable: ") + kFile + ": expected the string " + name);
      return;
    }
    *value = found->get<std::string>();
  };
  read("messenger", &links.messenger);
  read("registry", &links.registry);
  // Partners are optional: an absent list or an address that is not a string is passed over
  // without an error.
  if (const auto partners = json.find("partners"); partners != json.end() && partners->is_object()) {
    for (const auto& [name, address] : partners->items()) {
      if (address.is_string()) links.partners.emplace_back(name, address.get<std::string>());
    }
  }
  return links;
}

}  // namespace game
