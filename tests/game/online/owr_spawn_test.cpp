/*
 * Checks where cars are set down in city, duel and king rooms when spawn points are free, covered,
 * missing or too few, and how king players claim slots through room properties. Scenes are altered
 * before the players enter, because the change runs inside the scene builder that joining sets
 * off. Entering normally waits for the car, which is then compared with the points in that
 * player's own world. The last suite joins no room and asks the manager directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/online/owr_scene_fixture.h"

namespace {

using engine::physics::RigidbodyConstraints;
using online_testing::OnlineSceneTest;

// Height is left out because a car may be set down well above its point, by 4 in the fallback
// cases.
float Horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

class OwrSpawnTest : public OnlineSceneTest {
 protected:
  // The slot whose point the car stands over, or -1.
  int PointUnder(int player) {
    // The car must already exist and the list entries must refer to objects. A car 2.5 to the side
    // of its point gives -1, as the limit is 0.1.
    const auto& points = Manager(player)._spawnPoints;
    for (std::size_t index = 0; index < points.size(); ++index) {
      if (Horizontal(points[index]->GetTransform().Position(), CarPosition(player)) < 0.1F) return static_cast<int>(index);
    }
    return -1;
  }
  // Has to run before Enter, and once per player, since each world builds its own copy of the
  // scene.
  void RoofEveryPoint(int player, const Mode& mode) {
    Alter(player, mode, [](engine::World& world, game::OWRManager& manager) {
      for (const auto& point : manager._spawnPoints) Roof(world, point->GetTransform().Position());
    });
  }
};

TEST_F(OwrSpawnTest, ACityCarStandsAtADrawnPointEvenWhenEveryPointIsTaken) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  RoofEveryPoint(1, kCity);
  RoofEveryPoint(2, kCity);
  for (int player : {1, 2}) {
    Enter(player, kCity);
    EXPECT_GE(PointUnder(player), 0) << "no free test in the city: player " << player;
    EXPECT_NEAR(CarPosition(player).y, 1.2F, 0.05F) << "set down at the point";
  }
}

TEST_F(OwrSpawnTest, WithoutSpawnPointsNoCarIsMadeAndTheSceneSaysSo) {
  AddPlayer("Alice");
  Alter(1, kCity, [](engine::World&, game::OWRManager& manager) { manager._spawnPoints.clear(); });
  // Enter is told not to wait for a car. The frames that follow give the manager time to try, so a
  // null car means refused rather than late.
  Enter(1, kCity, "Room1", false);
  Frames(5);
  EXPECT_TRUE(Logged(1, "No spawn points assigned to OWRManager._spawnPoints"));
  EXPECT_EQ(Car(1), nullptr);
}

TEST_F(OwrSpawnTest, APointMissingFromTheSceneGivesASafeSpotNearTheManager) {
  AddPlayer("Alice");
  Alter(1, kCity, [](engine::World&, game::OWRManager& manager) {
    // One empty reference keeps the list non-empty, which separates this case from the cleared
    // list above: a car is made, but near the manager.
    manager._spawnPoints = {engine::Ref<engine::Object>()};
  });
  Enter(1, kCity);
  const glm::vec3 manager = Manager(1).GetTransform().Position();
  EXPECT_NEAR(CarPosition(1).y, manager.y + 4, 0.05F);
  // The draw strays up to 7 along x and 7 along z, so the farthest spot is a corner of that
  // square, 7 times the root of 2, or about 9.9 away.
  EXPECT_LE(Horizontal(CarPosition(1), manager), 7.F * std::sqrt(2.F));
}

TEST_F(OwrSpawnTest, DuelCarsTakePointsZeroAndOneInListOrderFacingWorldForward) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  // Points turned away from forward: the cars still face it.
  for (int player : {1, 2}) {
    Alter(player, kDuel, [](engine::World&, game::OWRManager& manager) {
      for (const auto& point : manager._spawnPoints) point->GetTransform().SetEulerAngles({0, 30, 0});
    });
  }
  Enter(1, kDuel);
  Enter(2, kDuel);
  EXPECT_EQ(PointUnder(1), 0);
  EXPECT_EQ(PointUnder(2), 1);
  for (int player : {1, 2}) {
    EXPECT_NEAR(Car(player)->GetTransform().EulerAngles().y, 0.F, 0.01F);
    const auto* body = Car(player)->GetObject().GetComponent<engine::physics::Rigidbody>();
    EXPECT_TRUE(engine::physics::HasAny(body->Constraints(), RigidbodyConstraints::FreezeRotationY));
  }
  // Steering hard for a while cannot turn a duel car about the vertical.
  In(1, [&] { return Car(1)->HoldInputs({.throttle = 1, .steer = 1}, 3); });
  Seconds(3);
  EXPECT_NEAR(Car(1)->GetTransform().EulerAngles().y, 0.F, 0.5F);
}

TEST_F(OwrSpawnTest, ADuelPlayerWhosePointIsTakenMovesToTheOtherOne) {
  AddPlayer("Alice");
  Alter(1, kDuel, [](engine::World& world, game::OWRManager& manager) {
    Roof(world, manager._spawnPoints[0]->GetTransform().Position());
  });
  Enter(1, kDuel);
  EXPECT_EQ(PointUnder(1), 1);
}

TEST_F(OwrSpawnTest, WithOneDuelPointTheSecondPlayerStandsTwoAndAHalfMetresAlongX) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  for (int player : {1, 2}) {
    Alter(player, kDuel, [](engine::World&, game::OWRManager& manager) { manager._spawnPoints.resize(1); });
  }
  Enter(1, kDuel);
  Enter(2, kDuel);
  EXPECT_EQ(PointUnder(1), 0);
  const glm::vec3 point = SpawnPoint(2, 0);
  // PointUnder would give -1 for this car, so it is measured from the one point that is left.
  EXPECT_NEAR(CarPosition(2).x, point.x + 2.5F, 0.01F);
  EXPECT_NEAR(CarPosition(2).z, point.z, 0.01F);
  EXPECT_TRUE(Logged(2, "Duel mode requires at least 2 spawn points. Falling back to index 0 for second player."));
}

TEST_F(OwrSpawnTest, KingPlayersClaimTheSlotOfTheirListPositionAndAgainOnASecondSpawn) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kKing);
  Enter(2, kKing);
  // The second claim reaches player 1 through the room, hence the wait. Each sp_ key holds the
  // actor number of the player who has that slot.
  ASSERT_TRUE(Until([&] { return Client(1).RoomProperties().contains("sp_1"); }));
  EXPECT_EQ(Client(1).RoomProperties().at("sp_0"), services::RoomValue(1));
  EXPECT_EQ(Client(1).RoomProperties().at("sp_1"), services::RoomValue(2));
  EXPECT_EQ(PointUnder(1), 0);
  EXPECT_EQ(PointUnder(2), 1);
  EXPECT_TRUE(Logged(2, "[KING] Reserved spawn 1 for actor 2"));

  // A retry or a late join notice finds the slot already held.
  In(2, [&] { Manager(2).SpawnNewVehicle(); });
  EXPECT_EQ(LogCount(2, "[KING] Reserved spawn"), 1U);
  EXPECT_EQ(Manager(2).GetReservedIndexForActor(2), 1);
}

TEST_F(OwrSpawnTest, TwoKingClaimsOfOneSlotAtOnceLeaveItWithOneOfThem) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kKing);
  Enter(2, kKing);
  Frames(10);
  // Both claim from slot 2 in the same frame: each takes it as sent, the service keeps one.
  const int first = In(1, [&] { return Manager(1).TryReserveSpawnIndexKing(2); });
  const int second = In(2, [&] { return Manager(2).TryReserveSpawnIndexKing(2); });
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
  Frames(10);
  // Both calls returned 2 before the service had settled the claim, so the return value does not
  // prove ownership. After the frames both clients must read the same holder.
  const services::RoomValue holder = Client(1).RoomProperties().at("sp_2");
  EXPECT_EQ(holder, Client(2).RoomProperties().at("sp_2"));
  EXPECT_TRUE(holder == services::RoomValue(1) || holder == services::RoomValue(2)) << holder.ToString();
}

TEST_F(OwrSpawnTest, AKingPlayerWhoseSlotIsTakenStandsAtTheFirstFreePoint) {
  AddPlayer("Alice");
  Alter(1, kKing, [](engine::World& world, game::OWRManager& manager) {
    Roof(world, manager._spawnPoints[0]->GetTransform().Position());
    Roof(world, manager._spawnPoints[1]->GetTransform().Position());
  });
  Enter(1, kKing);
  EXPECT_EQ(PointUnder(1), 2);
  // Standing place and claim are separate: with points 0 and 1 covered the car goes to 2, while
  // the reservation stays at list position 0.
  EXPECT_TRUE(Until([&] { return Manager(1).GetReservedIndexForActor(1) == 0; })) << "the slot is claimed all the same";
}

TEST_F(OwrSpawnTest, WithEveryKingPointTakenTheCarIsSetDownNearItsPointFromAbove) {
  AddPlayer("Alice");
  RoofEveryPoint(1, kKing);
  Enter(1, kKing);
  const glm::vec3 point = SpawnPoint(1, 0);
  const glm::vec3 car = CarPosition(1);
  EXPECT_NEAR(car.y, point.y + 4, 0.05F);
  EXPECT_LE(std::abs(car.x - point.x), 7.F);
  EXPECT_LE(std::abs(car.z - point.z), 7.F);
  // Height alone cannot tell a drawn spot from the last resort, which is also 4 up but straight
  // above, so the sideways distance must be above 0.
  EXPECT_GT(Horizontal(car, point), 0.F) << "a drawn spot, not the point";
}

struct SafeCase {
  const char* name;
  glm::vec3 around;
  bool slabOverhead;  // nothing within reach is safe
  enum { kStraightUp3, kStraightUp4, kDrawn } expect;
  friend void PrintTo(const SafeCase& c, std::ostream* out) { *out << c.name; }
};

class SafePositionTest : public OnlineSceneTest, public ::testing::WithParamInterface<SafeCase> {};

TEST_P(SafePositionTest, FollowsTheArenaTheDrawsAndTheLastResort) {
  const SafeCase& c = GetParam();
  AddPlayer("Alice");
  In(1, [&] { return World(1).Scenes().LoadScene(scenes::kKingMode); });
  ASSERT_TRUE(Until([&] { return InScene(World(1), scenes::kKingMode); }));
  if (c.slabOverhead) {
    In(1, [&] {
      engine::Object& slab = World(1).CreateObject("Slab");
      // The slab is centred 5.5 up, over the height of 4 where drawn spots lie, and its width of
      // 40 outreaches a drift of 7 either way, so no draw can escape it.
      slab.GetTransform().SetPosition(c.around + glm::vec3(0, 5.5F, 0));
      slab.AddComponent<engine::physics::BoxCollider>().SetSize({40, 1, 40});
    });
    Frames();
  }
  const glm::vec3 spot = In(1, [&] { return Manager(1).GetSafeSpawnPosition(c.around); });
  switch (c.expect) {
    case SafeCase::kStraightUp3: EXPECT_EQ(spot, c.around + glm::vec3(0, 3, 0)); break;
    case SafeCase::kStraightUp4: EXPECT_EQ(spot, c.around + glm::vec3(0, 4, 0)); break;
    case SafeCase::kDrawn:
      EXPECT_EQ(spot.y, c.around.y + 4);
      EXPECT_LE(std::abs(spot.x - c.around.x), 7.F);
      EXPECT_LE(std::abs(spot.z - c.around.z), 7.F);
      EXPECT_TRUE(In(1, [&] { return Manager(1).IsSpawnPositionSafe(spot); }));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spots, SafePositionTest,
    ::testing::Values(SafeCase{"JustAboveTheOuterRing", {0, 0.9F, 22.5F}, false, SafeCase::kStraightUp3},
                      SafeCase{"JustAboveTheArenaFloor", {0, 0.5F, 0}, false, SafeCase::kStraightUp3},
                      SafeCase{"OpenArena", {0, 1.2F, 0}, false, SafeCase::kDrawn},
                      SafeCase{"UnderASlab", {0, 1.2F, 0}, true, SafeCase::kStraightUp4}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
