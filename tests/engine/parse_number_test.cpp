/*
 * Runs one table of texts through ParseNumber as double and as int, expecting a value only if the
 * whole text fits the type.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/parse_number.h"

namespace {

TEST(ParseNumberTest, ReadsTheWholeTextOrNothing) {
  // An empty optional means refused. 2147483648 is one more than a 32-bit int holds, so only
  // double takes it.
  const struct {
    const char* text;
    std::optional<double> real;
    std::optional<int> whole;
  } cases[] = {
      {"1.5", 1.5, std::nullopt},
      {"-3", -3.0, -3},
      {"1,5", std::nullopt, std::nullopt},  // never the device language's separator
      {"", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},
      {"2147483648", 2147483648.0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ParseNumber<double>(c.text), c.real) << c.text;
    EXPECT_EQ(engine::ParseNumber<int>(c.text), c.whole) << c.text;
  }
}

}  // namespace
