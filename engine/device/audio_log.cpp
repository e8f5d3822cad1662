/*
 * Counts a clip's starts by a linear scan over the entries, matching the exact name, and formats
 * an entry as one line.
 */
#include "engine/device/audio_log.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/world.h"

namespace engine {

std::size_t AudioLog::Count(std::string_view clip) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const AudioLogEntry& entry) { return entry.clip == clip; }));
}

std::string ToString(const AudioLogEntry& entry) {
  // The two suffixes are independent, so a muted one-shot shows both.
  return fmt::format("{:.2f} {} on {}{}{}", entry.time, entry.clip, entry.source, entry.oneShot ? " (one shot)" : "",
                     entry.audible ? "" : " (silent)");
}

}  // namespace engine
