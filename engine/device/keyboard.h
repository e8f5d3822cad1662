#pragma once

#include <set>
#include <string>

#include "engine/core/world_service.h"

namespace engine {

// Hardware keys by name ("N", "Escape"). A key pressed between frames is down for the whole of
// the next frame, from its service notices to its end, and then no longer.
class Keyboard : public WorldService<Keyboard> {
 public:
  void Press(const std::string& key) { pending_.insert(key); }
  [[nodiscard]] bool GetKeyDown(const std::string& key) const { return down_.contains(key); }

 private:
  friend class WorldService<Keyboard>;
  void OnAttach(World& world);

  std::set<std::string> pending_;
  std::set<std::string> down_;
};

}  // namespace engine
