/*
 * Checks the two things that threaten a car in the King arena: the timed shrinking of the floor
 * and the reset zone beneath it. Shrink times are seconds from the race start, and each stage runs
 * from a warning through a smaller cylinder and a falling ring to that ring's removal. The zone
 * waits before it acts, then moves the car to a free spot and takes a life, or destroys the car
 * with the last one. Settings are changed in the callback given to EnterAlone, because the manager
 * adjusts its times as it is created.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "game/online/modes/king/king_mode_reset_zone.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/modes/king/server_time.h"
#include "game/online/world/world_templates.h"
#include "tests/game/online/king_fixture.h"

namespace {

using online_testing::LoneKingTest;

// The times as set in the scene, then the times expected after the manager has adjusted them.
struct FixUp {
  int t3, t5, t7;
  int want3, want5, want7;
};

class ShrinkTimesTest : public LoneKingTest, public ::testing::WithParamInterface<FixUp> {};

TEST_P(ShrinkTimesTest, AreFixedUpAtCreation) {
  const FixUp& c = GetParam();
  // The final false skips the wait for the race, as the times are settled before it.
  EnterAlone(1, [c](engine::World&, game::KingModeManager& king) {
    king.t3Seconds = c.t3;
    king.t5Seconds = c.t5;
    king.t7Seconds = c.t7;
  }, false);
  EXPECT_EQ(King(1).t3Seconds, c.want3);
  EXPECT_EQ(King(1).t5Seconds, c.want5);
  EXPECT_EQ(King(1).t7Seconds, c.want7);
  EXPECT_TRUE(Logged(1, fmt::format("[KingMode] Arena thresholds: t3={}, t5={}, t7={}", c.want3, c.want5, c.want7)));
}

// A time that is not later than the one before it becomes that one plus 60: 50, 40, 30 turns into
// 50, 110, 170. A single zero is kept, as t7 is in 120, 100, 0, while three zeros give 100, 180,
// 260. The last row is left as it is, negative value included.
INSTANTIATE_TEST_SUITE_P(Times, ShrinkTimesTest,
                         ::testing::Values(FixUp{0, 0, 0, 100, 180, 260}, FixUp{120, 100, 0, 120, 180, 0},
                                           FixUp{50, 40, 30, 50, 110, 170}, FixUp{0, 100, 50, 0, 100, 160},
                                           FixUp{-5, 0, 10, -5, 0, 10}));

class ArenaTimelineTest : public LoneKingTest {
 protected:
  glm::vec3 CylinderScale() { return World(1).FindByPath("Arena/Cylinder", true)->GetTransform().LocalScale(); }
  // Null once the ring has been removed, which the timeline test relies on.
  engine::physics::Rigidbody* Ring(const std::string& name) {
    engine::Object* ring = World(1).FindByPath("Arena/" + name, true);
    return ring != nullptr ? ring->GetComponent<engine::physics::Rigidbody>() : nullptr;
  }
  std::string Warning() { return Text(1, "KingCanvas/ZoneWarn"); }
};

TEST_F(ArenaTimelineTest, EachStageIsWarnedFiveSecondsAheadThenReleasedAndRemoved) {
  EnterAlone(1, [](engine::World&, game::KingModeManager& king) {
    king.t3Seconds = 8;
    king.t5Seconds = 20;
    king.t7Seconds = 30;
  });
  EXPECT_EQ(Text(1, "KingCanvas/MatchTimer"), "00:00");
  EXPECT_EQ(Warning(), "<hidden>");
  // For t3 = 8 the warning comes up at about 2 s and runs in one-second steps: 5 at 2.05 s, 1 at
  // 6.05 s, hidden at 7.05 s. The shrink follows at 8 s.
  Seconds(2.05);
  EXPECT_EQ(Warning(), "Zone shrinks in 5");
  Seconds(4);
  EXPECT_EQ(Warning(), "Zone shrinks in 1");
  Seconds(1);
  EXPECT_EQ(Warning(), "<hidden>") << "over a second before the shrink";
  // A kinematic body ignores gravity, so the ring stays in place until its stage releases it.
  EXPECT_TRUE(Ring("OuterRing")->IsKinematic());
  Seconds(1);
  EXPECT_EQ(Text(1, "KingCanvas/MatchTimer"), "00:08");
  EXPECT_EQ(CylinderScale(), glm::vec3(140, 55, 140));
  EXPECT_FALSE(Ring("OuterRing")->IsKinematic()) << "the outer ring falls";
  EXPECT_TRUE(Ring("MiddleRing")->IsKinematic());
  Seconds(10);
  EXPECT_EQ(Ring("OuterRing"), nullptr) << "removed 10 s after its shrink";
  // Now about 20.5 s into the race, just past t5 = 20. The next wait of 10 s likewise ends just
  // past t7 = 30.
  Seconds(2.5);
  EXPECT_EQ(CylinderScale(), glm::vec3(120, 55, 120));
  EXPECT_FALSE(Ring("MiddleRing")->IsKinematic());
  Seconds(10);
  EXPECT_EQ(CylinderScale(), glm::vec3(70, 55, 70));
  EXPECT_FALSE(Ring("InnerRing")->IsKinematic());
  // The lamps have a body of their own, so releasing the ring alone would leave them hanging.
  EXPECT_FALSE(World(1).FindByPath("Arena/InnerRing/Lamps", true)->GetComponent<engine::physics::Rigidbody>()->IsKinematic());
  EXPECT_TRUE(World(1).FindByPath("Arena/Core/Rim", true)->GetComponent<engine::physics::Rigidbody>()->IsKinematic())
      << "the core never falls";
  // One warning for each stage; a restarted one would raise the count.
  EXPECT_EQ(LogCount(1, "[KingMode][Warn] CoZoneWarn start"), 3U);
}

TEST_F(ArenaTimelineTest, AWarningStartedLateCountsFromWhatIsLeft) {
  // Less time than a full warning needs, so the count starts at 2. It also ends together with the
  // shrink, where a full warning ends a second before it.
  EnterAlone(1, [](engine::World&, game::KingModeManager& king) { king.t3Seconds = 2; });
  Frames(1);
  EXPECT_EQ(Warning(), "Zone shrinks in 2");
  EXPECT_TRUE(Logged(1, "[KingMode][Warn] CoZoneWarn start, seconds=2"));
  Seconds(1.05);
  EXPECT_EQ(Warning(), "Zone shrinks in 1");
  Seconds(1);
  EXPECT_EQ(Warning(), "<hidden>");
  EXPECT_EQ(CylinderScale(), glm::vec3(140, 55, 140));
}

TEST_F(ArenaTimelineTest, TheTimerGrowsAThirdDigitOfMinutes) {
  EnterAlone();
  // Moves the start 6000 s into the past instead of waiting: 6000 / 60 is 100 minutes.
  In(1, [&] { King(1)._raceStartServerTs = game::AddServerMs(Client(1).ServerTimestamp(), -6000 * 1000); });
  Frames(2);
  EXPECT_EQ(Text(1, "KingCanvas/MatchTimer"), "100:00");
}

// ---- The reset zone ----------------------------------------------------------------------------------

class ResetZoneTest : public LoneKingTest {
 protected:
  game::KingModeResetZone& Zone(int player) { return *World(player).FindObjectOfType<game::KingModeResetZone>(true); }
  // Counts moves to a free spot only; the fallback to the first spot logs a different line.
  std::size_t Teleports() { return LogCount(1, "[KingZone] Teleported to free spot index"); }
};

TEST_F(ResetZoneTest, AFallCostsALifeAndTwoEntriesInASecondCostOne) {
  EnterAlone();
  DropCar(1);
  Seconds(0.3);
  // Out of the zone and back in while the first move waits.
  In(1, [&] { Car(1)->GetObject().GetComponent<engine::physics::Rigidbody>()->SetPosition({0, 3, 40}); });
  // Time for the physics to register the exit, so that the next drop is a real second entry.
  Seconds(0.2);
  DropCar(1);
  // Long enough for both entries to have been answered, had the second one counted.
  Seconds(2.5);
  EXPECT_EQ(Teleports(), 1U);
  EXPECT_EQ(King(1)._lives, 2);
  EXPECT_FALSE(World(1).FindByPath("KingCanvas/Hearts/Heart3", true)->ActiveSelf());
  EXPECT_TRUE(World(1).FindByPath("KingCanvas/Hearts/Heart2", true)->ActiveSelf());
  // The drop was at z = 40, so a distance under 9 shows that the car was moved.
  EXPECT_LT(glm::length(CarPosition(1)), 9.F) << "back on the core";
}

TEST_F(ResetZoneTest, AFallBeforeTheRaceOnlyBringsTheCarBack) {
  // With a countdown of 30 s and no wait for the race, the fall happens before the start.
  EnterAlone(30, {}, false);
  Frames(10);
  Fall(1);
  EXPECT_EQ(King(1)._lives, 3);
}

TEST_F(ResetZoneTest, WithoutSpotsTheCarStaysDownAndNoLifeIsLost) {
  EnterAlone(1, [](engine::World& world, game::KingModeManager&) {
    world.FindObjectOfType<game::KingModeResetZone>(true)->teleportDestination.clear();
  });
  // Fall would wait for a teleport line that must not come here, so the car is dropped directly.
  DropCar(1);
  Seconds(3);
  EXPECT_EQ(Teleports(), 0U);
  EXPECT_EQ(King(1)._lives, 3);
}

TEST_F(ResetZoneTest, WithEverySpotTakenTheCarGoesToTheFirst) {
  EnterAlone(1, [](engine::World& world, game::KingModeManager&) {
    auto& zone = *world.FindObjectOfType<game::KingModeResetZone>(true);
    // The blockers use the layer of vehicle bodies so that they occupy a spot as a car would.
    const int layer = engine::physics::Layers::NameToLayer(game::VehicleBodyLayerName);
    for (const auto& spot : zone.teleportDestination) {
      engine::Object& blocker = world.CreateObject("Blocker");
      blocker.SetLayer(layer);
      blocker.GetTransform().SetPosition(spot.position + glm::vec3(0, 0.8F, 0));
      // Kinematic, so they do not fall or get pushed off their spots during the wait.
      blocker.AddComponent<engine::physics::Rigidbody>().SetKinematic(true);
      blocker.AddComponent<engine::physics::BoxCollider>().SetSize({1, 1, 1});
    }
  });
  DropCar(1);
  ASSERT_TRUE(Until([&] { return Logged(1, "[KingZone] No free teleport spot found, used fallback after delay"); }));
  const glm::vec3 first = Zone(1).teleportDestination.front().position;
  // Only x and z are compared, since the height changes as the car settles.
  EXPECT_NEAR(CarPosition(1).x, first.x, 0.5F);
  EXPECT_NEAR(CarPosition(1).z, first.z, 0.5F);
  EXPECT_EQ(King(1)._lives, 2);
}

TEST_F(ResetZoneTest, ACarGoneDuringTheWaitIsSkipped) {
  EnterAlone();
  DropCar(1);
  // Still within the zone's wait, so the car disappears before the move is due. The life is taken
  // with the move, not on entry, and is therefore kept.
  Seconds(0.5);
  In(1, [&] { return Client(1).Destroy(Car(1)->GetObject()); });
  Seconds(2.5);
  EXPECT_EQ(Teleports(), 0U);
  EXPECT_EQ(King(1)._lives, 3);
}

TEST_F(ResetZoneTest, TheThirdFallDestroysTheCarAndAnyLaterOneAtOnce) {
  EnterAlone();
  Fall(1);
  Fall(1);
  DropCar(1);
  // The last life ends in this message, not in the teleport line Fall looks for, so the third drop
  // is made without Fall.
  ASSERT_TRUE(Until([&] { return Logged(1, "[KingZone] Lives reached 0 -> destroy vehicle"); }));
  Frames(2);
  EXPECT_EQ(Car(1), nullptr);
  EXPECT_EQ(King(1)._lives, 0);
  EXPECT_TRUE(World(1).FindByPath("KingCanvas/FinishScreen", true)->ActiveSelf());
  // A car brought back by the pause menu's respawn goes at its first fall.
  In(1, [&] { game::PauseCanvas::OnRespawnButtonClicked.Raise(); });
  // The respawn brings a car but no lives, so its next fall takes the branch for a player already
  // out and logs a different line.
  ASSERT_TRUE(Until([&] { return Car(1) != nullptr; }));
  Seconds(1);
  DropCar(1);
  ASSERT_TRUE(Until([&] { return Logged(1, "[KingZone] Already out of lives -> destroy vehicle"); }));
  Frames(2);
  EXPECT_EQ(Car(1), nullptr);
}

TEST_F(ResetZoneTest, AnotherPlayersCarIsLeftToItsOwner) {
  AddPlayer("Racer1");
  AddPlayer("Racer2");
  for (int player : {1, 2}) {
    // Each phone has its own manager, so both scenes need the same change. Two players then fill
    // the room.
    AlterKing(player, [](engine::World&, game::KingModeManager& king) {
      king.requiredPlayers = 2;
      king.countdownSeconds = 1;
    });
    Enter(player, kKing, "King1");
  }
  ASSERT_TRUE(Until([&] { return King(1)._raceStarted && King(2)._raceStarted; }));
  Fall(2);
  // Time for player 1's zone to react to its copy of the fallen car, if it were going to.
  Seconds(1);
  EXPECT_EQ(LogCount(1, "[KingZone] Teleported"), 0U);
  EXPECT_EQ(King(1)._lives, 3);
  EXPECT_EQ(King(2)._lives, 2);
}

}  // namespace
