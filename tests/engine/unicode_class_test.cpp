#include <gtest/gtest.h>

#include <string>

#include "engine/ui/unicode_class.h"

namespace {

TEST(UnicodeClassTest, BlankMeansNothingButUnicodeWhiteSpace) {
  const struct {
    std::string text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \t\n\v\f\r", true},
      {"\u00A0\u00A0", true},              // no-break spaces
      {"\u3000", true},                    // ideographic space
      {"\u1680\u2000\u200A\u205F", true},  // other space separators
      {"\u2028\u2029\u0085", true},        // line and paragraph separators, next line
      {" a ", false},
      {"\u00A0Ann", false},
      {"\u200B", false},  // zero-width space: a format character, not a space
      {"\x1F", false},    // a control that is no white space
      {"\xA0", false},    // a stray byte, not a no-break space
      {" \xC2", false},   // a sequence cut short
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ui::IsBlank(c.text), c.blank) << testing::PrintToString(c.text);
}

}  // namespace
