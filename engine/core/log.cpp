/*
 * Stores log lines with their level and frame, and passes each on to the echo when one is set. The
 * free functions stamp the line with the frame of the world's clock; those that take no world need
 * a current one.
 */
#include "engine/core/log.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

void Log::Write(LogLevel level, std::string text, long frame) {
  entries_.push_back(LogEntry{level, std::move(text), frame});
  if (echo_) echo_(entries_.back());
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts entries, not occurrences: an entry holding the text twice counts once, and an empty text
// matches every entry.
std::size_t Log::Count(std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& entry) {
    return entry.text.find(text) != std::string::npos;
  }));
}

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only by a value outside the enumerators.
  return "info";
}

void LogTo(World& world, LogLevel level, std::string text) {
  world.GetLog().Write(level, std::move(text), world.GetClock().FrameCount());
}

void LogInfo(std::string text) { LogTo(World::Current(), LogLevel::Info, std::move(text)); }
void LogWarning(std::string text) { LogTo(World::Current(), LogLevel::Warning, std::move(text)); }
void LogError(std::string text) { LogTo(World::Current(), LogLevel::Error, std::move(text)); }

}  // namespace engine
