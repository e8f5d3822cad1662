#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/text_collator.h"

namespace {

using Names = std::vector<std::string>;

Names Sorted(const std::string& language, Names names) {
  const engine::ui::TextCollator order(language);
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return order.Less(a, b); });
  return names;
}

TEST(TextCollatorTest, EachLanguageSortsScriptsCasesAndAccentsAsItsReadersDo) {
  const Names mixed{"Zulu", "арбат", "Éclair", "Москва", "Beta", "alpha"};
  const struct {
    const char* language;
    Names names;
    Names sorted;
  } cases[] = {
      {"English", mixed, {"alpha", "Beta", "Éclair", "Zulu", "арбат", "Москва"}},
      // Russian puts its own script first.
      {"Russian", mixed, {"арбат", "Москва", "alpha", "Beta", "Éclair", "Zulu"}},
      // A language without a name the library knows sorts in the common order.
      {"Klingon", mixed, {"alpha", "Beta", "Éclair", "Zulu", "арбат", "Москва"}},
      {"", mixed, {"alpha", "Beta", "Éclair", "Zulu", "арбат", "Москва"}},
      // The letter decides before its case; only a tie of letters goes to the lowercase first.
      {"English", {"b", "B2", "A", "a", "B10", "Zed", "alpha"}, {"a", "A", "alpha", "b", "B10", "B2", "Zed"}},
      {"English", {"Ель", "ёлка", "ель", "елка"}, {"елка", "ёлка", "ель", "Ель"}},
      {"English", {"eclair", "Éclair", "eclairs", "Eclair"}, {"eclair", "Eclair", "Éclair", "eclairs"}},
      // Turkish: dotless ı comes before i; elsewhere it follows.
      {"Turkish", {"ilk", "ırmak", "hal"}, {"hal", "ırmak", "ilk"}},
      {"English", {"ilk", "ırmak", "hal"}, {"hal", "ilk", "ırmak"}},
      // Swedish keeps ä apart, after z; German takes it as an a.
      {"Swedish", {"zebra", "äpple", "apa"}, {"apa", "zebra", "äpple"}},
      {"German", {"zebra", "äpple", "apa"}, {"apa", "äpple", "zebra"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sorted(c.language, c.names), c.sorted) << c.language << ": " << c.names.front();
  }
}

TEST(TextCollatorTest, BrokenTextSortsWithoutHarmAndTheSameEveryTime) {
  const engine::ui::TextCollator order("English");
  const Names names{"\xff\xfe", "a\x80" "b", "\xc3", "alpha", "\xe2\x82", "", "a\xc0\xafz"};
  const Names once = Sorted("English", names);
  Names reversed(names.rbegin(), names.rend());
  EXPECT_EQ(Sorted("English", reversed), once) << "texts the order holds equal are told apart by their bytes";
  for (const std::string& a : names) {
    EXPECT_FALSE(order.Less(a, a));
    for (const std::string& b : names) {
      if (a == b) continue;
      EXPECT_NE(order.Less(a, b), order.Less(b, a)) << "a total order";
    }
  }
  EXPECT_EQ(once.front(), "");
}

}  // namespace
