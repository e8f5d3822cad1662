/*
 * Turns each message into one escaped line, stores it with its level and frame, and hands the
 * stored entry to the echo when one is set. The free functions pick a world, stamp its clock's
 * frame count and end in Write, where the escaping happens. Searches therefore run over the
 * escaped text.
 */
#include "engine/core/log.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/unicode_class.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

// Bytes from 0x80 up fail either way: negative where char is signed, above the range where it is
// not.
bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7F; }

// Nearly every line is the game's own plain text.
bool IsPlainLine(std::string_view text) { return std::all_of(text.begin(), text.end(), IsPlainAscii); }

void AppendEscapedBytes(std::string& escaped, std::string_view bytes) {
  for (const char c : bytes) escaped += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
}

}  // namespace

std::string EscapeForLog(std::string_view text) {
  if (IsPlainLine(text)) return std::string(text);
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (IsPlainAscii(c)) {
      escaped += c;
      ++at;
    } else if (c == '\n') {
      escaped += "\\n";
      ++at;
    } else {
      const std::optional<ui::DecodedCodePoint> decoded = ui::DecodeAt(text, at);
      // An undecodable byte advances by one, so the loop always moves on: a lone 0xFF becomes
      // "\xff" and decoding resumes right after it.
      const std::size_t length = decoded ? decoded->length : 1;
      if (!decoded || ui::IsLayoutControl(decoded->codePoint)) {
        AppendEscapedBytes(escaped, text.substr(at, length));
      } else {
        escaped.append(text.substr(at, length));
      }
      at += length;
    }
  }
  return escaped;
}

void Log::Write(LogLevel level, std::string text, long frame) {
  if (!IsPlainLine(text)) text = EscapeForLog(text);
  entries_.push_back(LogEntry{level, std::move(text), frame});
  // The echo gets a reference into entries_, good only until the next Write or Clear.
  if (echo_) echo_(entries_.back());
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts entries, not occurrences; a probe holding a real line break matches none.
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
  return "info";
}

void LogTo(World& world, LogLevel level, std::string text) {
  world.GetLog().Write(level, std::move(text), world.GetClock().FrameCount());
}

void LogInfo(std::string text) { LogTo(World::Current(), LogLevel::Info, std::move(text)); }
void LogWarning(std::string text) { LogTo(World::Current(), LogLevel::Warning, std::move(text)); }
void LogError(std::string text) { LogTo(World::Current(), LogLevel::Error, std::move(text)); }

}  // namespace engine
