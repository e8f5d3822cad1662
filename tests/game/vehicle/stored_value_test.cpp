/*
 * Checks how a stored number is brought back into use: a value within its range is returned
 * silently, while any other is replaced and reported in one warning. The log belongs to the
 * fixture's world, so the tests read the warnings there.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/vehicle/stored_value.h"
#include "support/world_fixture.h"

namespace {

using game::CheckStoredValue;
using game::StoredRange;

class StoredValueTest : public testing_support::WorldTest {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(StoredValueTest, AValueTheGameCouldWriteComesBackAsItIsAndAnyOtherIsFixedWithOneWarning) {
  const StoredRange<float> range{0.5F, 2.F};
  // Both ends belong to the range. A finite value outside it moves to the nearer end, so -3
  // becomes 0.5, while NaN and both infinities take the fallback, 1.
  const struct {
    float stored;
    float used;
    const char* warning;  // nullptr: none
  } cases[] = {
      {1.25F, 1.25F, nullptr},
      {0.5F, 0.5F, nullptr},
      {2.F, 2.F, nullptr},
      {-3.F, 0.5F, "[Test] Car_Key: stored -3 is outside 0.5..2, using 0.5"},
      {1e9F, 2.F, "[Test] Car_Key: stored 1000000000 is outside 0.5..2, using 2"},
      {kNaN, 1.F, "[Test] Car_Key: stored nan is not a number, using 1"},
      {kInfinity, 1.F, "[Test] Car_Key: stored inf is not a number, using 1"},
      {-kInfinity, 1.F, "[Test] Car_Key: stored -inf is not a number, using 1"},
  };
  for (const auto& entry : cases) {
    // Cleared for every case, so the count of one below covers this call alone.
    world().GetLog().Clear();
    EXPECT_FLOAT_EQ(CheckStoredValue("[Test]", "Car_Key", entry.stored, 1.F, range), entry.used) << entry.stored;
    if (entry.warning == nullptr) {
      EXPECT_TRUE(world().GetLog().Entries().empty()) << entry.stored;
    } else {
      ASSERT_EQ(world().GetLog().Entries().size(), 1U) << entry.stored;
      EXPECT_EQ(world().GetLog().Entries().front().text, entry.warning);
      EXPECT_EQ(world().GetLog().Entries().front().level, engine::LogLevel::Warning);
    }
  }
}

TEST_F(StoredValueTest, WholeNumbersAreHeldToTheirRangeToo) {
  EXPECT_EQ(CheckStoredValue("[Test]", "Car_Size", 40, 0, StoredRange<int>{0, 100}), 40);
  // The fallback is 0 and the result 100, which shows that the value was clamped and not replaced
  // by the fallback.
  EXPECT_EQ(CheckStoredValue("[Test]", "Car_Size", 2'000'000'000, 0, StoredRange<int>{0, 100}), 100);
  EXPECT_TRUE(Logged("[Test] Car_Size: stored 2000000000 is outside 0..100, using 100"));
}

}  // namespace
