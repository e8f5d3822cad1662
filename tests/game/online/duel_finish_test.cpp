/*
 * Plays two-player duels through to the result and checks that one winner is decided, stored in
 * the room and paid once, whatever the crossing order, the latency or who leaves. A test moves a
 * car with Cross or PutAtLine, or injects a message with Raise, then lets frames run and reads
 * panels, saved numbers, logs and room properties on the phones. Player 1 starts as the master,
 * whose phone decides, and player 2 takes over when she leaves. A cup count that was never set
 * reads as 0, so a first win shows as 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "duel_fixture.h"
#include "engine/ui/ui_driver.h"
#include "game/online/modes/duel/duel_finish_manager.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/room_value.h"

namespace {

using game::DuelFinishManager;
using services::RoomArray;
using services::RoomTable;

// Both players are already racing when a test body begins, so the start timestamp is set and can
// be dereferenced, and a crossing counts as a finish straight away.
class DuelFinishTest : public duel_testing::DuelTest {
 protected:
  void SetUp() override { StartDuel(); }

  std::int32_t Now() { return Client(1).ServerTimestamp(); }
  // A failed ASSERT here ends this helper but not the calling test, so callers follow it with an
  // Until or with checks that depend on the departure.
  void Leave(int player) {
    ASSERT_TRUE(PressInPause(player, "ExitButton"));
  }
};

struct Order {
  const char* name;
  int first;       // who crosses first; 0: both in one frame
  // Unused when first is 0. Otherwise it must be at least 20, because the test has already run 20
  // frames of the gap before it runs the rest.
  int gapFrames;   // until the other crosses
  int annLatencyMs;
  int bobLatencyMs;
  int winner;
  bool loserSends;  // the loser crossed before the decision and still sent its finish
};

class DuelOrderTest : public DuelFinishTest, public testing::WithParamInterface<Order> {};

TEST_P(DuelOrderTest, TheEarliestFinishWinsAndEachSidePaysItsResultOnce) {
  const Order& order = GetParam();
  SetLatency(1, order.annLatencyMs);
  SetLatency(2, order.bobLatencyMs);
  // The players are numbered 1 and 2, so subtracting from 3 gives the other one: 3 - 1 = 2 and 3 -
  // 2 = 1.
  const int loser = 3 - order.winner;
  const int winnerMoney = Money(order.winner);
  const int loserMoney = Money(loser);
  const int winnerXP = Pref(order.winner, "XP");

  if (order.first == 0) {
    Cross(1);
    Cross(2);
  } else {
    Cross(order.first);
  }
  // This stops inside the gap to look at the state between the first crossing and the decision.
  // With a gap of 30, these 20 frames are followed by 10 more before the other car crosses.
  Frames(20);
  if (order.first == 1) {
    EXPECT_EQ(Panel(1), "win") << "the master's early win";
    // The master sees her win panel at once, but the money and the cup wait for the decision,
    // since an earlier finish may still arrive.
    EXPECT_FALSE(Finish(1).RewardGranted());
    EXPECT_EQ(Pref(1, DuelFinishManager::FINISHED_FLAG), 1);
  }
  if (order.first == 2) {
    EXPECT_EQ(Panel(2), "none") << "Bob waits for the decision";
  }
  if (order.first != 0) {
    Frames(order.gapFrames - 20);
    Cross(3 - order.first);
  }
  Seconds(2);

  EXPECT_EQ(Panel(order.winner), "win");
  EXPECT_EQ(Panel(loser), "lose");
  EXPECT_EQ(Money(order.winner), winnerMoney + 300);
  EXPECT_EQ(Money(loser), loserMoney);
  EXPECT_EQ(Pref(order.winner, "Cups"), 1);
  EXPECT_EQ(Pref(loser, "Cups"), 0) << "no cup below zero";
  EXPECT_EQ(Pref(order.winner, "XP"), winnerXP + 100);
  EXPECT_EQ(Pref(order.winner, DuelFinishManager::FINISHED_FLAG), 1);
  EXPECT_EQ(LogCount(order.winner, "[DuelFinish] Reward granted: +300 +1cup"), 1U);
  EXPECT_EQ(LogCount(loser, "[DuelFinish] ShowLose()"), 1U);
  // A player who crosses once the winner is known sends no finish at all, so a late loser must
  // lack this log line while a loser who crossed in time must have it.
  EXPECT_EQ(Logged(loser, "[DuelFinish] Send EV_FINISH"), order.loserSends);
  // Counted on player 1 because she stays the master in every row. A second line would mean the
  // winner had been decided twice.
  EXPECT_EQ(LogCount(1, "[DuelFinish] Master sets winner="), 1U);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(RoomProperty(player, "winnerActor"), std::to_string(Actor(order.winner)));
    EXPECT_EQ(Finish(player).WinnerActorDecided(), Actor(order.winner));
  }
}

// The 90 frame gaps put the second crossing after the decision and the 30 frame gap puts it
// before. In the last two rows both cars cross in one frame, so latency alone separates them: 0 ms
// for Ann against 100 ms for Bob makes Ann the winner, and the reverse makes it Bob.
INSTANTIATE_TEST_SUITE_P(
    Orders, DuelOrderTest,
    testing::Values(Order{"AnnFirstBobAfterTheDecision", 1, 90, 0, 0, 1, false},
                    Order{"AnnFirstBobBeforeTheDecision", 1, 30, 0, 0, 1, true},
                    Order{"BobFirstAnnAfterTheDecision", 2, 90, 0, 0, 2, false},
                    Order{"OneFrameAnnHeardFirst", 0, 0, 0, 100, 1, true},
                    Order{"OneFrameBobHeardFirst", 0, 0, 100, 0, 2, true}),
    [](const testing::TestParamInfo<Order>& param) { return std::string(param.param.name); });

TEST_F(DuelFinishTest, WhatBobSendsInTheMastersPlaceOrForAnotherCountsForNobody) {
  const std::int32_t start = *Race(1).StartServerTs();
  Raise(2, DuelFinishManager::EV_RESULT, RoomTable{{"winner", Actor(2)}});
  // The winner is also kept as a room property, a second way to announce a result besides the
  // event. Bob's write must not reach the room, which the check for a missing property confirms
  // below.
  In(2, [&] { return Client(2).SetRoomProperties({{"winnerActor", Actor(2)}, {"winnerTs", start}}); });
  Raise(2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(1)}, {"ts", Now()}});
  // One millisecond before the start is already too early. The LL suffix makes the subtraction
  // 64-bit, so it cannot overflow when the start is the smallest 32-bit value, and WrapTimestamp
  // brings the result back into range.
  Raise(2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(2)}, {"ts", services::WrapTimestamp(start - 1LL)}});
  Raise(2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(2)}, {"ts", services::WrapTimestamp(Now() + 60000LL)}});
  Frames(5);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_TRUE(Logged(player, "[DuelFinish] Ignored event 102 from actor 2: only the master may send it"));
    EXPECT_TRUE(Logged(player, "[DuelFinish] EV_FINISH: actor 1 sent by actor 2: dropped"));
    EXPECT_TRUE(Logged(player, "before the start"));
    EXPECT_TRUE(Logged(player, "after the server time"));
    // -1 means that no winner has been decided on that phone.
    EXPECT_EQ(Finish(player).WinnerActorDecided(), -1);
    EXPECT_EQ(Panel(player), "none");
  }
  EXPECT_EQ(RoomProperty(1, "winnerActor"), "<none>") << "the service refuses it";

  // Nor does it stop the master from deciding.
  Cross(1);
  Seconds(1.5);
  EXPECT_EQ(Panel(1), "win");
  EXPECT_EQ(Pref(1, "Cups"), 1);
  EXPECT_EQ(RoomProperty(2, "winnerActor"), std::to_string(Actor(1)));
  EXPECT_EQ(Panel(2), "none") << "Bob has not crossed";
}

// The claimed time equals the start, so it is not rejected as too early and would beat any real
// finish. What defeats it is that Bob's car is never seen near the line. Bob has not crossed
// either, so he sees no panel and keeps his 5 cups, while Ann goes from 5 to 6.
TEST_F(DuelFinishTest, AFinishOfACarThatNeverDroveCountsForNobodyAndTheRealFinisherWins) {
  Prefs(1).SetInt("Cups", 5);
  Prefs(2).SetInt("Cups", 5);
  const int annMoney = Money(1);
  const int bobMoney = Money(2);
  // Bob stands at the start and claims to have finished the moment the race began.
  Raise(2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(2)}, {"ts", *Race(1).StartServerTs()}});
  Frames(30);
  Cross(1);
  Seconds(6);

  EXPECT_EQ(Panel(1), "win");
  EXPECT_EQ(Pref(1, "Cups"), 6);
  EXPECT_EQ(Money(1), annMoney + 300);
  EXPECT_EQ(RoomProperty(1, "winnerActor"), std::to_string(Actor(1)));
  EXPECT_EQ(Panel(2), "none");
  EXPECT_EQ(Pref(2, "Cups"), 5);
  EXPECT_EQ(Money(2), bobMoney);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_TRUE(Logged(player, "[DuelFinish] EV_FINISH: the car of actor " + std::to_string(Actor(2)) +
                                   " never came to the finish line: dropped"));
    EXPECT_FALSE(Logged(player, "[DuelFinish] Local record first finisher actor=" + std::to_string(Actor(2))));
  }
}

struct LateCar {
  const char* name;
  double afterSeconds;  // from the finish to the car's arrival
  float metresPastLine;
  bool counted;
};

class DuelLateCarTest : public DuelFinishTest, public testing::WithParamInterface<LateCar> {};

// The finish message comes first and the car follows later, as when the position lags behind the
// event. The claim is held while the phone waits for the car, and is dropped if the car does not
// show up in time.
TEST_P(DuelLateCarTest, AFinishCountsOnceItsCarIsSeenAtTheLineWithinFiveSeconds) {
  const LateCar& late = GetParam();
  Raise(2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(2)}, {"ts", Now()}});
  Seconds(late.afterSeconds);
  PutAtLine(2, late.metresPastLine);
  // Lets a pending claim either be decided or run out before Ann crosses. With an arrival after 1
  // second, 6 seconds have passed by then, more than the five allowed.
  Seconds(5);
  Cross(1);
  Seconds(1.5);

  const int winner = late.counted ? 2 : 1;
  EXPECT_EQ(RoomProperty(1, "winnerActor"), std::to_string(Actor(winner)));
  // Ann crosses last in every row, so she loses if Bob's claim was accepted and wins if it was
  // dropped.
  EXPECT_EQ(Panel(1), late.counted ? "lose" : "win");
  EXPECT_EQ(Pref(winner, "Cups"), 1);
  EXPECT_EQ(Logged(1, "never came to the finish line: dropped"), !late.counted);
}

// Ten metres short is near enough and 25 is not. The last row uses the accepted distance but
// arrives after 6 seconds, so time alone rules it out.
INSTANTIATE_TEST_SUITE_P(Arrivals, DuelLateCarTest,
                         testing::Values(LateCar{"TenMetresShortAfterOneSecond", 1, -10, true},
                                         LateCar{"PastTheLineAfterFourSeconds", 4, 30, true},
                                         LateCar{"TwentyFiveMetresShort", 1, -25, false},
                                         LateCar{"AfterSixSeconds", 6, -10, false}),
                         [](const testing::TestParamInfo<LateCar>& param) { return std::string(param.param.name); });

// The master gets no exception: her own message without her car at the line expires like anyone
// else's. The dropped claim must also leave her free to take part, so Bob's crossing is decided
// normally and her real crossing afterwards shows the loss.
TEST_F(DuelFinishTest, TheMastersOwnFinishNeedsItsOwnCarAtTheLine) {
  Raise(1, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(1)}, {"ts", Now()}});
  Seconds(5.5);
  EXPECT_TRUE(Logged(1, "[DuelFinish] EV_FINISH: the car of actor " + std::to_string(Actor(1)) +
                            " never came to the finish line: dropped"));
  EXPECT_EQ(Finish(1).WinnerActorDecided(), -1);
  Cross(2);
  Seconds(1.5);
  EXPECT_EQ(Panel(2), "win");
  Cross(1);
  Frames(5);
  EXPECT_EQ(Panel(1), "lose");
}

TEST_F(DuelFinishTest, MalformedFinishesAndResultsAreDroppedWithTheirWarnings) {
  struct Case {
    int sender;
    int code;
    services::RoomValue content;
    const char* warning;
  };
  // Finishes come from Bob and results from Ann, because a result from anyone but the master is
  // ignored for its sender before its content matters. The text 3000000000 is a valid number but
  // lies above 2147483647, the largest 32-bit value, so it gives the range warning and not the
  // format one.
  const Case cases[] = {
      {2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(2)}}, "[DuelFinish] EV_FINISH: hashtable missing keys"},
      {2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", "two"}, {"ts", 1}},
       "[DuelFinish] EV_FINISH: hashtable type error -> Input string was not in a correct format"},
      {2, DuelFinishManager::EV_FINISH, RoomTable{{"actor", Actor(2)}, {"ts", "3000000000"}},
       "[DuelFinish] EV_FINISH: hashtable type error -> Value was either too large or too small for an Int32."},
      {2, DuelFinishManager::EV_FINISH, RoomArray{Actor(2), true}, "[DuelFinish] EV_FINISH: legacy type error -> "},
      {2, DuelFinishManager::EV_FINISH, RoomArray{Actor(2)}, "[DuelFinish] EV_FINISH: invalid legacy payload"},
      {2, DuelFinishManager::EV_FINISH, 7, "[DuelFinish] EV_FINISH: invalid legacy payload"},
      {1, DuelFinishManager::EV_RESULT, RoomTable{{"loser", 2}}, "[DuelFinish] EV_RESULT payload cast error: "},
      {1, DuelFinishManager::EV_RESULT, "first", "[DuelFinish] EV_RESULT payload cast error: Input string"},
  };
  for (const Case& c : cases) {
    Raise(c.sender, c.code, c.content);
    Frames(2);
    EXPECT_TRUE(Logged(1, c.warning)) << c.content.ToString();
    EXPECT_TRUE(Logged(2, c.warning)) << c.content.ToString();
  }
  EXPECT_EQ(Finish(1).WinnerActorDecided(), -1);

  // The older array form counts like the table.
  PutAtLine(2, -10);
  // The array holds the actor first and the timestamp second. The car was put 10 m short, near
  // enough to be accepted without crossing, so this message is the finish that gets counted.
  Raise(2, DuelFinishManager::EV_FINISH, RoomArray{Actor(2), Now()});
  Seconds(1.5);
  EXPECT_TRUE(Logged(1, "[DuelFinish] Local record first finisher actor=" + std::to_string(Actor(2))));
  EXPECT_EQ(RoomProperty(1, "winnerActor"), std::to_string(Actor(2)));
}

// true: the result event comes before the stored winner.
class DuelNoticeOrderTest : public DuelFinishTest, public testing::WithParamInterface<bool> {};

// The winner's phone pays on whichever notice arrives first, even though Bob's car never crosses
// here. The second notice names the same winner and must leave the money at +300 and the cups at
// 1.
TEST_P(DuelNoticeOrderTest, WhicheverOfTheResultAndTheStoredWinnerComesFirstPaysAndTheOtherNothing) {
  const bool eventFirst = GetParam();
  const int money = Money(2);
  const auto announce = [&] { Raise(1, DuelFinishManager::EV_RESULT, RoomTable{{"winner", Actor(2)}}); };
  const auto store = [&] {
    In(1, [&] { return Client(1).SetRoomProperties({{"winnerActor", Actor(2)}, {"winnerTs", Now()}}); });
  };
  eventFirst ? announce() : store();
  Frames(3);
  EXPECT_EQ(Panel(2), "win");
  EXPECT_EQ(Money(2), money + 300);
  eventFirst ? store() : announce();
  Frames(3);
  EXPECT_EQ(Money(2), money + 300);
  EXPECT_EQ(Pref(2, "Cups"), 1);
  EXPECT_EQ(LogCount(2, "[DuelFinish] Reward granted: +300 +1cup"), 1U);
}

INSTANTIATE_TEST_SUITE_P(Notices, DuelNoticeOrderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "ResultFirst" : "StoredWinnerFirst");
                         });

TEST_F(DuelFinishTest, AfterTheStartTheOneWhoStaysWinsAtItsCrossing) {
  Leave(2);
  ASSERT_TRUE(Until([&] { return Client(1).PlayerCount() == 1; }));
  // Read once Bob is really gone from the room. Crossing while he still counted as a player would
  // start the usual wait for his finish, and ten frames would be too few.
  const int money = Money(1);
  Cross(1);
  Frames(10);
  EXPECT_EQ(Panel(1), "win") << "decided at once: nobody else can finish";
  EXPECT_EQ(Money(1), money + 300);
  EXPECT_EQ(Pref(1, "Cups"), 1);
}

TEST_F(DuelFinishTest, AnOpponentLeavingAfterTheResultChangesNothing) {
  Cross(1);
  Seconds(1.5);
  Cross(2);
  Frames(5);
  ASSERT_EQ(Panel(1), "win");
  // Taken after the reward was paid, so the equality below shows that Bob's departure brings no
  // second payment.
  const int money = Money(1);
  Leave(2);
  Seconds(3);
  EXPECT_EQ(Panel(1), "win");
  EXPECT_EQ(Money(1), money);
  EXPECT_EQ(Pref(1, "Cups"), 1);
  EXPECT_EQ(LogCount(1, "[DuelFinish] Master sets winner="), 1U);
  EXPECT_EQ(World(1).Scenes().ActiveSceneName(), "DuelMode");
}

TEST_F(DuelFinishTest, AMasterWhoLeavesBeforeDecidingLeavesTheDecisionToTheOther) {
  // Bob crossed first and waits; Ann leaves before her second is up.
  Cross(2);
  Frames(10);
  EXPECT_EQ(Panel(2), "none");
  Leave(1);
  ASSERT_TRUE(Until([&] { return Client(2).IsMasterClient(); }));
  Frames(5);
  // The new master decides from the finish his own phone had already recorded. Nobody sends it
  // again after the handover.
  EXPECT_TRUE(Logged(2, "[DuelFinish] Master sets winner=" + std::to_string(Actor(2))));
  EXPECT_EQ(Panel(2), "win");
  EXPECT_EQ(Pref(2, "Cups"), 1);
  EXPECT_EQ(LogCount(2, "[DuelFinish] Reward granted: +300 +1cup"), 1U);
}

TEST_F(DuelFinishTest, AMasterWhoCrossedAndLeftStillWins) {
  // Read before she leaves, because the later check needs the number she had in this room.
  const int annActor = Actor(1);
  Cross(1);
  Frames(5);
  Leave(1);
  ASSERT_TRUE(Until([&] { return Client(2).IsMasterClient(); }));
  Frames(5);
  EXPECT_EQ(RoomProperty(2, "winnerActor"), std::to_string(annActor));
  Cross(2);
  Frames(5);
  EXPECT_EQ(Panel(2), "lose");
  EXPECT_FALSE(Logged(2, "[DuelFinish] Send EV_FINISH"));
}

// Leaving without a win costs one cup, 3 to 2, and the second press must find it already charged.
TEST_F(DuelFinishTest, ExitCostsACupOnceToWhoeverLeavesWithoutAWin) {
  Prefs(2).SetInt("Cups", 3);
  // Before any result.
  In(2, [&] { Finish(2).Exit(); });
  EXPECT_EQ(Pref(2, "Cups"), 2);
  Frames(2);
  In(2, [&] { Finish(2).Exit(); });
  EXPECT_EQ(Pref(2, "Cups"), 2) << "charged once however often it is pressed";
}

// The loser goes from 5 to 4 when the loss is shown and to 3 on exit, with the second press free.
// The winner goes from 5 to 6 and keeps 6 on leaving.
TEST_F(DuelFinishTest, TheLoserPaysTwoCupsWithExitAndTheWinnerNone) {
  Prefs(1).SetInt("Cups", 5);
  Prefs(2).SetInt("Cups", 5);
  Cross(1);
  Seconds(1.5);
  Cross(2);
  Frames(5);
  ASSERT_EQ(Panel(2), "lose");
  EXPECT_EQ(Pref(2, "Cups"), 4);
  In(2, [&] {
    Finish(2).Exit();
    Finish(2).Exit();
  });
  EXPECT_EQ(Pref(2, "Cups"), 3);
  In(1, [&] { Finish(1).Exit(); });
  EXPECT_EQ(Pref(1, "Cups"), 6);
  EXPECT_TRUE(Until([&] { return InScene(World(1), "Main") && InScene(World(2), "Main"); }));
}

TEST_F(DuelFinishTest, ALossAtNoCupsStaysAtNoneAndTheRatingGoesToTheLeaderboard) {
  Cross(2);
  Seconds(1.5);
  Cross(1);
  Frames(5);
  ASSERT_EQ(Panel(1), "lose");
  EXPECT_EQ(Pref(1, "Cups"), 0);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(LogCount(player, "PostValueOnLeaderboard"), 1U) << player;
  }
  // Neither has an account yet: the post gives up after its wait.
  Seconds(5.5);
  EXPECT_TRUE(Logged(1, "PF rating_cups: not logged in, skip post"));
}

TEST_F(DuelFinishTest, AfterTheFinishStopTheGasDrivesNeitherCarOn) {
  Cross(1);
  Seconds(1.5);
  Cross(2);
  // Gives both cars time to come to rest, so that the position read next is the stopped one.
  Seconds(4);
  for (int player = 1; player <= 2; ++player) {
    const glm::vec3 stopped = CarPosition(player);
    // The driver passes time through the fixture's Seconds, so the game keeps running while the
    // pedal is held down.
    engine::ui::UiDriver driver(World(player), [this](double seconds) { Seconds(seconds); });
    ASSERT_TRUE(driver.Hold("DriveCanvas/Controls/Gas", 5).ok) << player;
    EXPECT_LT(glm::distance(CarPosition(player), stopped), 0.5F) << player;
    EXPECT_FALSE(Car(player)->CanControl()) << player;
  }
}

// One more cup on the largest int and one fewer on the smallest would both overflow. The win must
// stay at the maximum, and the loss must lift the negative count to 0.
TEST_F(DuelFinishTest, CupsStopAtTheEndsOfTheirRangeInsteadOfWrapping) {
  constexpr int kMost = std::numeric_limits<int>::max();
  Prefs(1).SetInt("Cups", kMost);
  Prefs(2).SetInt("Cups", std::numeric_limits<int>::min());
  Cross(1);
  Seconds(1.5);
  Cross(2);
  Frames(5);
  ASSERT_EQ(Panel(1), "win");
  ASSERT_EQ(Panel(2), "lose");
  EXPECT_EQ(Pref(1, "Cups"), kMost);
  EXPECT_EQ(Pref(2, "Cups"), 0);
}

// Derives from DuelTest directly because DuelFinishTest would start the duel in SetUp, before a
// test could choose Ann's car.
class DuelVolgaTest : public duel_testing::DuelTest {};

TEST_F(DuelVolgaTest, AWinInTheVolgaCountsForTheQuestOnlyOnceDecided) {
  StartDuel("GAZ24");  // shown as "VOLGA"
  ASSERT_EQ(game::VehicleCustomization::CurrentCarName.Get(World(1)), "VOLGA");
  // One short of the five wins the quest needs, so this single win must both raise the count and
  // complete the quest.
  Prefs(1).SetInt("VolgaWins", 4);
  Cross(1);
  Frames(5);
  ASSERT_EQ(Panel(1), "win");
  EXPECT_EQ(Pref(1, "VolgaWins"), 4) << "the early win may still turn into a loss";
  Seconds(1.5);
  EXPECT_EQ(Pref(1, "VolgaWins"), 5);
  EXPECT_EQ(Pref(1, "questCompleted_2"), 1);
}

// The count is capped at five, so even the largest int comes back to 5 after a win and the quest
// completes.
TEST_F(DuelVolgaTest, AWinCountTamperedToTheTopStillEndsAtFive) {
  StartDuel("GAZ24");
  Prefs(1).SetInt("VolgaWins", std::numeric_limits<int>::max());
  Cross(1);
  Seconds(1.5);
  ASSERT_EQ(Panel(1), "win");
  EXPECT_EQ(Pref(1, "VolgaWins"), 5);
  EXPECT_EQ(Pref(1, "questCompleted_2"), 1);
}

}  // namespace
