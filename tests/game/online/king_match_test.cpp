#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"

#include "tests/game/online/king_fixture.h"

namespace {

using online_testing::KingTest;

TEST_F(KingTest, FourOfFiveKeepTheRoomOpenAndTheFifthStartsEveryoneTogether) {
  EnterKing(4);
  Frames(10);
  for (int player = 1; player <= 4; ++player) {
    EXPECT_EQ(Text(player, "KingCanvas/WaitingPanel/PlayersCount"), "4/5") << player;
    EXPECT_EQ(Text(player, "KingCanvas/WaitingPanel/WaitingText"), "Waiting for players...") << player;
  }
  EXPECT_TRUE(Client(1).IsOpen());
  EXPECT_TRUE(Client(1).IsVisible());
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("wait"));
  EXPECT_EQ(RoomProperty(1, "sealed"), services::RoomValue(false));

  AddPlayer("Racer5");
  Enter(5, kKing, "King1");
  ASSERT_TRUE(Until([&] { return Countdown(1) == "5"; }));
  EXPECT_FALSE(Client(1).IsOpen());
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("ready"));
  EXPECT_EQ(LogCount(1, "[KingMode] Scheduling start"), 1U);
  ASSERT_TRUE(Until([&] { return Racing(5); }));
  for (int player = 1; player <= 5; ++player) EXPECT_EQ(Countdown(player), "START") << player;
  ASSERT_TRUE(Until([&] {
    for (const services::RoomPlayer* player : Client(1).PlayerList()) {
      if (!player->customProperties.contains("alive")) return false;
    }
    return true;
  }));
  for (const services::RoomPlayer* player : Client(1).PlayerList()) {
    EXPECT_EQ(player->customProperties.at("alive"), services::RoomValue(true)) << player->actorNumber;
  }
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("race"));
  EXPECT_EQ(RoomProperty(1, "sealed"), services::RoomValue(true));
}

TEST_F(KingTest, ATeleportedCarStandsUprightOnItsSpot) {
  EnterKing(1);
  Frames(5);
  In(1, [&] {
    auto* body = Car(1)->GetObject().GetComponent<engine::physics::Rigidbody>();
    body->SetRotation(engine::Transform::FromEuler({170, 30, 80}));
    body->SetAngularVelocity({5, 3, 2});
  });
  DropCar(1);
  ASSERT_TRUE(Until([&] { return Logged(1, "[KingZone] Teleported to free spot index"); }));
  Seconds(1);
  const glm::vec3 up = Car(1)->GetTransform().Up();
  EXPECT_GT(up.y, 0.95F);
  EXPECT_NEAR(CarPosition(1).y, 0.1F, 0.2F);
}

}  // namespace
