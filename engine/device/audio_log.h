#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_service.h"

namespace engine {

class World;

struct AudioLogEntry {
  std::string clip;
  double time = 0;         // game time when it started
  std::string source;      // object path of the source
  bool oneShot = false;
  bool audible = true;     // false when muted, at volume 0 or while the listener is paused
};

// Every sound one world started, for tests and the console.
class AudioLog : public WorldService<AudioLog> {
 public:
  void Add(AudioLogEntry entry) { entries_.push_back(std::move(entry)); }
  [[nodiscard]] const std::vector<AudioLogEntry>& Entries() const { return entries_; }
  // How often the clip was started.
  [[nodiscard]] std::size_t Count(std::string_view clip) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<AudioLogEntry> entries_;
};

// "12.50 click on Systems/Sound (one shot)"
[[nodiscard]] std::string ToString(const AudioLogEntry& entry);

}  // namespace engine
