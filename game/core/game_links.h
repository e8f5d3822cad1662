#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// The addresses the game points the player (or itself) at: data/links.json. A missing or broken
// file leaves them empty, with an error naming it.
struct GameLinks {
  static constexpr const char* kFile = "links.json";

  std::string store;      // the app store's web address
  std::string messenger;  // the game's messenger channel
  std::string registry;   // the user registry's base address
  std::string probe;      // a public page that answers when the internet is reachable
  std::vector<std::pair<std::string, std::string>> partners;  // button name, address

  [[nodiscard]] static GameLinks Load();
};

// The store's web page of the app with this package id.
[[nodiscard]] std::string StorePageAddress(const std::string& store, const std::string& packageId);

}  // namespace game
