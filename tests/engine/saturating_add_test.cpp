/*
 * Checks that adding a 64-bit amount to an int stops at the ends of int and does not wrap, over a
 * table at run time and once at compile time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/saturating_add.h"

namespace {

constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();
constexpr std::int64_t kWideMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kWideLeast = std::numeric_limits<std::int64_t>::min();

TEST(SaturatingAddTest, StopsAtBothEndsOfInt) {
  // The amount may lie beyond int and must not be narrowed before the addition: -2000000000 +
  // 3000000000 is 1000000000, well inside int. Likewise kMost + kLeast is -1 and needs no stop.
  const struct {
    int total;
    std::int64_t amount;
    int sum;
  } cases[] = {
      {3, 4, 7},
      {-3, 1, -2},
      {kMost, 1, kMost},
      {kMost - 1, 1, kMost},
      {kMost, -1, kMost - 1},
      {kMost, kMost, kMost},
      {kLeast, -1, kLeast},
      {kLeast + 1, -1, kLeast},
      {kLeast, 1, kLeast + 1},
      {kLeast, kLeast, kLeast},
      {kMost, kLeast, -1},
      {0, kWideMost, kMost},
      {kLeast, kWideMost, kMost},
      {0, kWideLeast, kLeast},
      {kMost, kWideLeast, kLeast},
      {-5, 3000000000, kMost},
      {-2000000000, 3000000000, 1000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::SaturatingAdd(c.total, c.amount), c.sum) << c.total << " + " << c.amount;
  }
  static_assert(engine::SaturatingAdd(kMost, 1) == kMost, "usable where a constant is wanted");
}

}  // namespace
