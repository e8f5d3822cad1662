#include <gtest/gtest.h>

#include <string>

#include "engine/ui/utf8.h"

namespace {

TEST(Utf8Test, CountsAndCutsByCodePointWithBrokenBytesCountingOneEach) {
  const struct {
    std::string text;
    std::size_t count;
    std::string firstTwo;
  } cases[] = {
      {"abc", 3, "ab"},
      {"\xD0\x96\xD0\x96\xD0\x96", 3, "\xD0\x96\xD0\x96"},              // Cyrillic, two bytes each
      {"\xF0\x9F\x9A\x97x", 2, "\xF0\x9F\x9A\x97x"},                      // a four-byte emoji
      {std::string(100, '\x80'), 100, "\x80\x80"},                        // stray continuation bytes
      {"\xE2\x80", 2, "\xE2\x80"},                                        // a sequence cut short
      {"\xFF\xD0\x96z", 3, "\xFF\xD0\x96"},                               // a byte that starts nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ui::CodePointCount(c.text), c.count) << c.text;
    EXPECT_EQ(engine::ui::FirstCodePoints(c.text, 2), c.firstTwo) << c.text;
  }
}

}  // namespace
