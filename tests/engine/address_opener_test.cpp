/*
 * Checks that opening an address leaves a record with its time and a log line, while an empty
 * address is refused, logged and not recorded.
 */
#include <gtest/gtest.h>

#include "engine/device/address_opener.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

class AddressOpenerTest : public testing_support::WorldTest {};

TEST_F(AddressOpenerTest, RecordsAndLogsEachAddressWithItsTimeAndRefusesAnEmptyOne) {
  // Moves the clock on first, so a record whose time was left at zero would fail the comparison.
  Seconds(0.5);
  AddressOpener& opener = AddressOpener::Current();
  ASSERT_TRUE(opener.Open("http://127.0.0.1:9/store/apps/details?id=com.tolmark.Kestrin"));
  EXPECT_FALSE(opener.Open(""));

  // Fatal, because the lines below index the first record.
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(opener.Opened()[0].url, "http://127.0.0.1:9/store/apps/details?id=com.tolmark.Kestrin");
  EXPECT_DOUBLE_EQ(opener.Opened()[0].time, world().GetClock().RealTime());
  EXPECT_TRUE(Logged("[Device] open address http://127.0.0.1:9/store/apps/details?id=com.tolmark.Kestrin"));
  EXPECT_TRUE(Logged("[Device] refused to open an empty address"));
}

}  // namespace
}  // namespace engine
