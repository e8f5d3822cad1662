#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
  long frame = 0;
};

// One world's log: every line is kept (for tests and the console's `log`) and may be echoed. Each
// line is kept as EscapeForLog gives it, so text from outside cannot start a line of its own.
class Log {
 public:
  using Echo = std::function<void(const LogEntry&)>;

  void Write(LogLevel level, std::string text, long frame);
  void SetEcho(Echo echo) { echo_ = std::move(echo); }

  [[nodiscard]] const std::vector<LogEntry>& Entries() const { return entries_; }
  [[nodiscard]] bool Contains(std::string_view text) const;
  [[nodiscard]] std::size_t Count(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Echo echo_;
};

[[nodiscard]] std::string_view ToString(LogLevel level);

// Text as one readable line: a line break becomes "\n"; the other controls (C0, DEL, C1), the
// direction overrides and isolates, and bytes that are not UTF-8 become "\xNN", byte by byte. The
// rest of UTF-8 stays as it is.
[[nodiscard]] std::string EscapeForLog(std::string_view text);

// A line for a given world's log, stamped with its frame.
void LogTo(World& world, LogLevel level, std::string text);

// Lines go to the current world's log.
void LogInfo(std::string text);
void LogWarning(std::string text);
void LogError(std::string text);

}  // namespace engine
