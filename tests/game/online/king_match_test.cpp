/*
 * Runs King matches with several players, each in a world of their own, and checks how the waiting
 * room turns into a countdown and the countdown into a race. A scenario brings players in, acts as
 * one of them through In, lets time pass with Frames, Seconds or Until, and then compares what the
 * different worlds show. The room properties, the master's events and the server clock are what
 * the worlds share, so the checks often read a different player from the one who acted. The label
 * and clock arithmetic is also checked by itself, including across the wrap of the 32-bit clock.
 */
#include <gtest/gtest.h>

#include <string>

#include <limits>
#include <optional>

#include "engine/core/transform.h"
#include "game/online/modes/king/server_time.h"

#include "tests/game/online/king_fixture.h"

namespace {

using online_testing::KingTest;

TEST_F(KingTest, FourOfFiveKeepTheRoomOpenAndTheFifthStartsEveryoneTogether) {
  EnterKing(4);
  Frames(10);
  // Each world draws its own canvas, so all four are read: one player seeing 4/5 says nothing
  // about the others.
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
  // Waits for the label instead of a fixed number of frames. The closed room and "ready" belong to
  // the countdown and have to be read before the race turns the stage into "race".
  ASSERT_TRUE(Until([&] { return Countdown(1) == "5"; }));
  EXPECT_FALSE(Client(1).IsOpen());
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("ready"));
  EXPECT_EQ(LogCount(1, "[KingMode] Scheduling start"), 1U);
  ASSERT_TRUE(Until([&] { return Racing(5); }));
  for (int player = 1; player <= 5; ++player) EXPECT_EQ(Countdown(player), "START") << player;
  // The flags arrive some time after the start. The loop below reads them with at(), which throws
  // on a missing key, so every listed player must have one first.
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
    // Nearly upside down and spinning, so the car can pass below only if the teleport sets its
    // rotation. A spin left over would tip it again during the second that follows.
    body->SetRotation(engine::Transform::FromEuler({170, 30, 80}));
    body->SetAngularVelocity({5, 3, 2});
  });
  DropCar(1);
  ASSERT_TRUE(Until([&] { return Logged(1, "[KingZone] Teleported to free spot index"); }));
  Seconds(1);
  // The y of a unit up vector is the cosine of the tilt, so 0.95 allows about 18 degrees.
  const glm::vec3 up = Car(1)->GetTransform().Up();
  EXPECT_GT(up.y, 0.95F);
  EXPECT_NEAR(CarPosition(1).y, 0.1F, 0.2F);
}

}  // namespace

namespace {

struct LabelCase {
  std::int32_t remainingMs;
  std::optional<int> shown;  // none: the race starts
};

TEST(KingCountdownLabel, ShowsWholeSecondsLeftAndStartsAtZero) {
  // Time left rounds up to whole seconds: 4001 ms still shows 5, 4000 shows 4, and the last
  // millisecond shows 1. Zero and anything below it give no number, so a late frame starts the
  // race as well.
  const LabelCase cases[] = {{5000, 5}, {4001, 5}, {4000, 4}, {1001, 2}, {1, 1}, {0, std::nullopt}, {-1, std::nullopt}};
  for (const LabelCase& c : cases) {
    EXPECT_EQ(game::CountdownSecondsLeft(c.remainingMs), c.shown) << c.remainingMs;
  }
  // Across the clock's wrap the time left is still the short way round.
  const std::int32_t beforeWrap = std::numeric_limits<std::int32_t>::max() - 1000;
  // 5000 ms from 1000 before the maximum ends 3999 above the minimum, hence the negative start. A
  // plain signed addition would overflow here, which C++ leaves undefined.
  const std::int32_t start = game::AddServerMs(beforeWrap, 5000);
  EXPECT_LT(start, 0);
  EXPECT_EQ(game::CountdownSecondsLeft(game::ServerMsBetween(start, beforeWrap)), 5);
  EXPECT_EQ(game::CountdownSecondsLeft(game::ServerMsBetween(start, game::AddServerMs(beforeWrap, 1000))), 4);
  // One millisecond before the start still shows 1; at 5000 nothing is left and the result is
  // empty, just as without a wrap.
  EXPECT_EQ(game::CountdownSecondsLeft(game::ServerMsBetween(start, game::AddServerMs(beforeWrap, 4999))), 1);
  EXPECT_EQ(game::CountdownSecondsLeft(game::ServerMsBetween(start, game::AddServerMs(beforeWrap, 5000))), std::nullopt);
}

class WrappingKingTest : public online_testing::LoneKingTest {
 protected:
  static services::LocalRoomService::Options NearTheWrap() {
    services::LocalRoomService::Options options;
    // Starts the clock 30000 ms before its maximum, so a 60 s countdown crosses the wrap about
    // halfway.
    options.startOffset = std::numeric_limits<std::int32_t>::max() - 30000;
    return options;
  }
  // NearTheWrap is static because it supplies the base class's argument, before this object's own
  // part exists.
  WrappingKingTest() : online_testing::LoneKingTest(NearTheWrap()) {}
};

TEST_F(WrappingKingTest, ACountdownAcrossTheClocksWrapStartsOnTime) {
  EnterAlone(60, {}, false);
  ASSERT_TRUE(Until([&] { return Countdown(1) == "60" || Countdown(1) == "59"; }));
  const std::int32_t scheduled = *King(1)._startServerTs;
  // These two hold up the whole scenario: now is positive and the start negative, so a plain "now
  // >= start" would be true at once and begin the race a minute early. Only the signed difference
  // gives the right answer.
  ASSERT_GT(Client(1).ServerTimestamp(), 0) << "scheduled before the wrap";
  ASSERT_LT(scheduled, 0) << "to start after it";
  Seconds(30);
  EXPECT_FALSE(King(1)._raceStarted);
  // About half the countdown is still to come, so this wait gets a longer limit of its own.
  EXPECT_TRUE(Until([&] { return King(1)._raceStarted; }, 60 * 31));
  EXPECT_GE(game::ServerMsBetween(Client(1).ServerTimestamp(), scheduled), 0);
  // The difference is taken across the wrap too: the race may begin up to 49 ms after the
  // scheduled time, but not before it.
  EXPECT_LT(game::ServerMsBetween(Client(1).ServerTimestamp(), scheduled), 50);
}

TEST_F(KingTest, OnlyTheMastersStartAndCancelCount) {
  EnterKing(2);
  Frames(10);
  services::RaiseEventOptions all;
  // The sender is among the receivers, so player 2's own world must refuse the event as well.
  all.receivers = services::ReceiverGroup::All;
  // Sent straight through the client, with a believable time one second ahead. What is wrong with
  // it is the sender: player 1 is the master.
  In(2, [&] { return Client(2).RaiseEvent(game::KingModeManager::EV_START, Client(2).ServerTimestamp() + 1000, all); });
  Frames(10);
  for (int player : {1, 2}) {
    EXPECT_FALSE(King(player)._startServerTs.has_value()) << player;
    EXPECT_TRUE(Logged(player, "[KingMode] Ignored event 1 from actor 2: only the master may send it")) << player;
  }
  // A real countdown, then player 2's cancel: it changes nothing.
  In(1, [&] { King(1).SendStartEvent(Client(1).ServerTimestamp() + 3000, true); });
  // The countdown must have reached player 2 before the cancel goes out, or there would be nothing
  // for the cancel to stop.
  ASSERT_TRUE(Until([&] { return King(2)._countdownRunning; }));
  In(2, [&] { return Client(2).RaiseEvent(game::KingModeManager::EV_CANCEL, nullptr, all); });
  Frames(10);
  EXPECT_TRUE(King(1)._countdownRunning);
  EXPECT_TRUE(King(2)._countdownRunning);
  EXPECT_TRUE(Logged(1, "[KingMode] Ignored event 2 from actor 2: only the master may send it"));
}

TEST_F(KingTest, AnAliveFlagCountsOnlyFromItsOwnPlayer) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  // Actor 2 claiming that everyone but player 1 is out would hand player 1 the win.
  In(1, [&] {
    // Handed directly to player 1's handler, with the last argument naming actor 2 as the writer.
    // Player 1 and actor 2 are skipped, which leaves the claims about actors 3, 4 and 5.
    for (const services::RoomPlayer* player : Client(1).PlayerList()) {
      if (player->isLocal || player->actorNumber == 2) continue;
      static_cast<services::RoomCallbacks&>(King(1)).OnPlayerPropertiesUpdate(*player, {{"alive", false}}, 2);
    }
  });
  // Had the three claims been believed, the count would be 2.
  EXPECT_EQ(King(1).CountPlayersStillIn(), 5);
  EXPECT_FALSE(Logged(1, "[KingMode] Win rewards granted"));
  EXPECT_TRUE(Logged(1, "[KingMode] Ignored \"alive\" of actor 3 written by actor 2"));
}

TEST_F(KingTest, ALeaveDuringTheCountdownCancelsItForEveryoneAndReopensTheRoom) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return King(2)._countdownRunning; }));
  In(3, [&] { Client(3).LeaveRoom(); });
  ASSERT_TRUE(Until([&] { return !King(1)._countdownRunning && !King(2)._countdownRunning; }));
  // Longer than the five seconds of a countdown: a routine that survived the cancel would have
  // started the race by now.
  Seconds(6);
  for (int player : {1, 2, 4, 5}) {
    EXPECT_FALSE(King(player)._raceStarted) << player;
    EXPECT_EQ(Text(player, "KingCanvas/WaitingPanel/PlayersCount"), "4/5") << player;
    EXPECT_FALSE(World(player).FindByPath("DriveCanvas/Controls", true)->ActiveSelf()) << "controls off";
  }
  EXPECT_TRUE(Client(1).IsOpen());
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("wait"));
  // The cars' cached looks stay for the next joiner; the start does not.
  AddPlayer("Late");
  // Player numbers are not reused, so the newcomer is 6 although only five are in the room. Being
  // full again is what sets off the new countdown.
  Enter(6, kKing, "King1");
  ASSERT_TRUE(Until([&] { return King(1)._countdownRunning; }));
  EXPECT_EQ(LogCount(6, "[KingMode] EV_START received"), 1U) << "only the new start";
  ASSERT_TRUE(Until([&] { return CopiesOf(1, 6) == 1; }));
}

TEST_F(KingTest, ANewMasterCancelsTheOldOnesCountdownButAStartedRaceGoesOn) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return King(2)._countdownRunning; }));
  In(1, [&] { Client(1).LeaveRoom(); });
  // Both have to happen: player 2 takes over as master, and the countdown that player 1 left
  // behind ends.
  ASSERT_TRUE(Until([&] { return Client(2).IsMasterClient() && !King(2)._countdownRunning; }));
  Seconds(6);
  EXPECT_FALSE(King(3)._raceStarted);
  EXPECT_TRUE(Client(2).IsOpen()) << "reopened by the new master";

  AddPlayer("Sixth");
  Enter(6, kKing, "King1");
  // The sixth player fills the room again, and this start comes from player 2 as the new master.
  ASSERT_TRUE(Until([&] { return King(6)._raceStarted && King(2)._raceStarted; }, 900));
  // The master leaves once more, but now the race is running, so the same change of master must
  // cancel nothing.
  In(2, [&] { Client(2).LeaveRoom(); });
  Seconds(2);
  for (int player : {3, 4, 5, 6}) EXPECT_TRUE(King(player)._raceStarted) << player;
  EXPECT_EQ(RoomProperty(3, "st"), services::RoomValue("race"));
}

TEST_F(KingTest, ASecondStartDuringACountdownMovesItWithoutASecondRoutine) {
  EnterKing(2);
  Frames(10);
  In(1, [&] { King(1).SendStartEvent(Client(1).ServerTimestamp() + 3000, true); });
  ASSERT_TRUE(Until([&] { return King(2)._countdownRunning; }));
  In(1, [&] { King(1).SendStartEvent(Client(1).ServerTimestamp() + 8000, true); });
  // Four seconds go past the first start time, at 3 s, but not the second, at 8 s. A routine still
  // holding the old time would have started by now.
  Seconds(4);
  EXPECT_FALSE(King(2)._raceStarted) << "counts to the later time";
  ASSERT_TRUE(Until([&] { return King(2)._raceStarted; }, 400));
  // One BEGIN and one START show that the running routine took over the new time and no other was
  // begun beside it.
  EXPECT_EQ(LogCount(2, "[KingMode] CoCountdownAndStart BEGIN"), 1U);
  EXPECT_EQ(LogCount(2, "[KingMode] START race"), 1U);
}

}  // namespace
