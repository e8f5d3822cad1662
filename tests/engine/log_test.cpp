/*
 * Writes hostile, broken and ordinary text to a log and checks that the stored entry and the echo
 * hold the same escaped form. A line break becomes \n, and other control or invalid bytes become
 * \x with two lowercase hex digits each, while readable text in any of the scripts tried passes
 * unchanged. A backslash is not doubled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

TEST(LogTest, EveryCallIsOneReadableLine) {
  struct Case {
    const char* name;
    std::string written, kept;
  };
  // Literals are split where the next letter would be read as one more hex digit, as in "\x80\xAE"
  // "cd".
  const Case cases[] = {
      {"forged line", "Eve\n[HB] Kick player1", "Eve\\n[HB] Kick player1"},
      {"NUL and ESC", std::string("a\0b\x1b[31mred", 11), "a\\x00b\\x1b[31mred"},
      {"other C0 and DEL", "\r\t\x7f", "\\x0d\\x09\\x7f"},
      {"a C1 control", "x\xC2\x9By", "x\\xc2\\x9by"},
      {"a direction override", "ab\xE2\x80\xAE" "cd", "ab\\xe2\\x80\\xae" "cd"},
      {"a line separator", "a\xE2\x80\xA8" "b", "a\\xe2\\x80\\xa8" "b"},
      {"Cyrillic", "[SaveSystem] \xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",
       "[SaveSystem] \xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"},
      {"an emoji and a no-break space", "\xF0\x9F\x9A\x97\xC2\xA0!", "\xF0\x9F\x9A\x97\xC2\xA0!"},
      {"a byte that starts nothing", "\xFF" "a", "\\xff" "a"},
      {"a stray continuation", "a\x80", "a\\x80"},
      {"a sequence cut short", "\xE2\x80", "\\xe2\\x80"},
      {"an overlong NUL", "\xC0\x80", "\\xc0\\x80"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"plain text with a backslash", R"(C:\games "kestrin")", R"(C:\games "kestrin")"},
  };
  for (const Case& c : cases) {
    // A new log for each case, so echoed must hold exactly one line.
    engine::Log log;
    std::vector<std::string> echoed;
    log.SetEcho([&](const engine::LogEntry& entry) { echoed.push_back(entry.text); });
    log.Write(engine::LogLevel::Info, c.written, 0);
    EXPECT_EQ(log.Entries().back().text, c.kept) << c.name;
    EXPECT_EQ(echoed, std::vector<std::string>{c.kept}) << c.name;
  }
}

}  // namespace
