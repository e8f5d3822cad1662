/*
 * Checks how a RoomValue, the variant that room properties hold, compares and prints. Tables and
 * arrays nest further values, and both equality and text go down into them.
 */
#include <gtest/gtest.h>

#include "services/realtime/room_value.h"

namespace {

using services::RoomArray;
using services::RoomTable;
using services::RoomValue;

TEST(RoomValueTest, ValuesAreEqualOnlyInKindAndContent) {
  EXPECT_EQ(RoomValue(), RoomValue(nullptr));
  EXPECT_NE(RoomValue(1), RoomValue(1.0f));
  EXPECT_NE(RoomValue(1), RoomValue(true));
  EXPECT_NE(RoomValue("1"), RoomValue(1));
  // Members given in another order still make the same table, whereas the arrays below differ when
  // their order does.
  EXPECT_EQ(RoomValue(RoomTable{{"actor", 2}, {"ts", -5}}), RoomValue(RoomTable{{"ts", -5}, {"actor", 2}}));
  EXPECT_NE(RoomValue(RoomTable{{"actor", 2}}), RoomValue(RoomTable{{"actor", 3}}));
  EXPECT_EQ(RoomValue(RoomArray{1, "a", RoomArray{}}), RoomValue(RoomArray{1, "a", RoomArray{}}));
  EXPECT_NE(RoomValue(RoomArray{1, 2}), RoomValue(RoomArray{2, 1}));
  EXPECT_EQ(RoomValue(glm::vec3(1, 2, 3)), RoomValue(glm::vec3(1, 2, 3)));
  const RoomValue copied = RoomValue(RoomTable{{"k", RoomArray{1}}});
  const RoomValue copy = copied;
  EXPECT_EQ(copy.Table().at("k").Array().at(0).Int(), 1);
  // A reader for the wrong kind throws rather than converting.
  EXPECT_THROW(static_cast<void>(RoomValue(1).String()), std::bad_variant_access);
}

TEST(RoomValueTest, ReadsAsText) {
  EXPECT_EQ(RoomValue().ToString(), "null");
  EXPECT_EQ(RoomValue(false).ToString(), "false");
  EXPECT_EQ(RoomValue(-7).ToString(), "-7");
  EXPECT_EQ(RoomValue(1.5f).ToString(), "1.5");
  EXPECT_EQ(RoomValue("wait").ToString(), "\"wait\"");
  EXPECT_EQ(RoomValue(glm::vec3(1, 2.5f, 3)).ToString(), "(1, 2.5, 3)");
  EXPECT_EQ(RoomValue(glm::quat(1, 0, 0, 0)).ToString(), "(1, 0, 0, 0)");
  EXPECT_EQ(RoomValue(RoomArray{1, nullptr}).ToString(), "[1, null]");
  // Tables print their keys in sorted order, so gm comes before winner although it was given
  // second.
  EXPECT_EQ(RoomValue(RoomTable{{"winner", 2}, {"gm", "duel"}}).ToString(), "{gm: \"duel\", winner: 2}");
}

}  // namespace
