#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// The addresses the game points the player (or itself) at: data/links.json. A missing or broken
// file leaves them empty, with an error naming it.
struct GameLinks {
  static constexpr const char* kFile = "links.json";

  std::string messenger;  // the game's messenger channel
  std::string registry;   // the user registry's base address
  std::vector<std::pair<std::string, std::string>> partners;  // button name, address

  [[nodiscard]] static GameLinks Load();
};

}  // namespace game
