/*
 * Plays matches of five simulated players and checks what each place is shown and paid, who may
 * count as the winner, and how the stored cups and car wins behave at their limits. Each test
 * enters the mode with five worlds and waits until all five race before it makes anyone fall,
 * leave or win. Results are then read back from the finish screen, the stored preferences and the
 * log, which have to agree with one another.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/core/iap_system.h"
#include "game/vehicle/vehicle_customization.h"
#include "tests/game/online/king_fixture.h"

namespace {

using online_testing::KingTest;

// Parent path of the labels "/Place", "/Cups" and "/XP". The object exists while hidden, so
// lookups pass true to find it inactive.
constexpr const char* kFinish = "KingCanvas/FinishScreen";

// The texts hold the change shown on the screen, while cups and xp hold the stored totals
// afterwards. They can differ: player 2 reads "-2" but keeps 0 cups, because the total stops at
// zero.
struct Finish {
  int player;
  const char* place;
  const char* cupsText;
  const char* xpText;
  int cups;
  int xp;
};

TEST_F(KingTest, FiveWorldsTakeTheirPlacesInTurnAndTheLastInWinsOnce) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  // Taken before anyone is out, so that the prize can be checked as a difference of 1000 whatever
  // the starting balance is.
  const int money = In(1, [] { return game::IAPSystem::Instance()->Money(); });
  // Out in the order 2, 3, 4, 5, each after three falls.
  const Finish finishes[] = {{2, "Your place: 5/5", "-2", "+0", 0, 0},
                             {3, "Your place: 4/5", "-1", "+0", 0, 0},
                             {4, "Your place: 3/5", "0", "+50", 0, 50},
                             {5, "Your place: 2/5", "+1", "+150", 1, 150}};
  for (const Finish& finish : finishes) {
    SCOPED_TRACE(finish.player);
    // Two falls take three lives to one, so the finish screen must still be hidden. The drop
    // further down spends the last life.
    for (int fall = 0; fall < 2; ++fall) Fall(finish.player);
    EXPECT_EQ(King(finish.player)._lives, 1);
    EXPECT_FALSE(World(finish.player).FindByPath(kFinish, true)->ActiveSelf());
    DropCar(finish.player);
    ASSERT_TRUE(Until([&] { return Logged(finish.player, "[KingZone] Lives reached 0 -> destroy vehicle"); }));
    Seconds(0.5);
    EXPECT_EQ(Car(finish.player), nullptr) << "the car is gone";
    EXPECT_EQ(Text(finish.player, std::string(kFinish) + "/Place"), finish.place);
    EXPECT_EQ(Text(finish.player, std::string(kFinish) + "/Cups"), finish.cupsText);
    EXPECT_EQ(Text(finish.player, std::string(kFinish) + "/XP"), finish.xpText);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs(finish.player).GetInt("Cups", -1), finish.cups) << "never below 0";
    EXPECT_EQ(Prefs(finish.player).GetInt("XP", 0), finish.xp);
    EXPECT_FALSE(King(finish.player).IsLocalAlive());
    EXPECT_FALSE(World(finish.player).FindByPath("PauseCanvas/PauseButton", true)->ActiveSelf())
        << "no pause over the finish screen";
  }
  ASSERT_TRUE(Until([&] { return Logged(1, "[KingMode] Win rewards granted: +1000, +3 cups (once)"); }));
  EXPECT_TRUE(World(1).FindByPath("KingCanvas/WinScreen", true)->ActiveSelf());
  EXPECT_FALSE(World(1).FindByPath("PauseCanvas/PauseButton", true)->ActiveSelf());
  EXPECT_EQ(Prefs(1).GetInt("Cups", -1), 3);
  EXPECT_EQ(Prefs(1).GetInt("XP", 0), 250);
  EXPECT_EQ(In(1, [] { return game::IAPSystem::Instance()->Money(); }), money + 1000);
  EXPECT_FALSE(Car(1)->Enabled()) << "the winner's car is stopped";
  // The losers leave 10 s after their finish screen; the winner stays.
  ASSERT_TRUE(Until([&] { return InScene(World(5), "Main"); }, 900));
  EXPECT_TRUE(InScene(World(2), "Main"));
  // Gives a repeated grant time to appear before the log lines are counted.
  Seconds(2);
  EXPECT_EQ(LogCount(1, "[KingMode] Win rewards granted"), 1U);
  EXPECT_TRUE(InScene(World(1), scenes::kKingMode));
  for (int player = 1; player <= 5; ++player) {
    // Errors only: these players never logged in to post their cups.
    EXPECT_EQ(testing_support::Complaints(World(player).GetLog(), engine::LogLevel::Error), "")
        << "player " << player << ": a match is a normal path";
  }
}

TEST_F(KingTest, EveryOtherPlayerLeavingDuringTheRaceMakesTheLastOneWin) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  // Nobody falls here: the win has to follow from the others leaving the room.
  for (int player = 1; player <= 4; ++player) In(player, [&] { Client(player).LeaveRoom(); });
  ASSERT_TRUE(Until([&] { return Logged(5, "[KingMode] Win rewards granted: +1000, +3 cups (once)"); }));
  EXPECT_EQ(Prefs(5).GetInt("Cups", -1), 3);
}

TEST_F(KingTest, APlayerOutOfLivesNeverWinsWhenTheOthersLeave) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  // All lives are spent while four others still race, which settles the place at 5/5. Being the
  // last one left in the room must not turn that into a win.
  for (int fall = 0; fall < 3; ++fall) Fall(5);
  ASSERT_TRUE(Until([&] { return Logged(5, "[KingZone] Lives reached 0"); }));
  for (int player = 1; player <= 4; ++player) In(player, [&] { Client(player).LeaveRoom(); });
  // An absent log line cannot be waited for, so a fixed time passes instead.
  Seconds(3);
  EXPECT_FALSE(Logged(5, "[KingMode] Win rewards granted"));
  EXPECT_EQ(Text(5, std::string(kFinish) + "/Place"), "Your place: 5/5");
}

TEST_F(KingTest, ADamasWinCountsTheQuestOnceAndStopsAtThree) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  // One short of the goal: the first call makes it 3 and completes the quest, and the second must
  // add nothing.
  Prefs(1).SetInt("DamasWins", 2);
  In(1, [&] {
    game::VehicleCustomization::CurrentCarName.Get(World(1)) = "Damas";
    King(1).CheckDamasWins();
    King(1).CheckDamasWins();
  });
  EXPECT_EQ(Prefs(1).GetInt("DamasWins"), 3);
  EXPECT_EQ(Prefs(1).GetInt("questCompleted_3"), 1);
  In(1, [&] {
    // With the flag cleared, only the limit of three keeps the count from reaching 4.
    King(1)._damasWinCounted = false;  // as a later match's manager
    King(1).CheckDamasWins();
  });
  EXPECT_EQ(Prefs(1).GetInt("DamasWins"), 3);
}

TEST_F(KingTest, CupsAndDamasWinsStopAtTheEndsOfTheirRangeInsteadOfWrapping) {
  constexpr int kMost = std::numeric_limits<int>::max();
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  const struct {
    int stored;
    int change;
    int cups;
  } cases[] = {{kMost, 3, kMost}, {kMost, -2, kMost - 2}, {std::numeric_limits<int>::min(), -2, 0}};
  for (const auto& c : cases) {
    Prefs(1).SetInt("Cups", c.stored);
    In(1, [&] { King(1).AddCups(c.change); });
    EXPECT_EQ(Prefs(1).GetInt("Cups"), c.cups) << c.stored << " " << c.change;
  }
  // A stored count far beyond the goal is brought back to 3 and still completes the quest.
  Prefs(1).SetInt("DamasWins", kMost);
  In(1, [&] {
    game::VehicleCustomization::CurrentCarName.Get(World(1)) = "Damas";
    King(1).CheckDamasWins();
  });
  EXPECT_EQ(Prefs(1).GetInt("DamasWins"), 3);
  EXPECT_EQ(Prefs(1).GetInt("questCompleted_3"), 1);
}

}  // namespace
