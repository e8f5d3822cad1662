/*
 * Asks the physics world what lies in a box, in a sphere or along a ray, and checks the answers
 * against a small scene laid out on the x axis. The fixture builds that scene and steps once, so
 * the queries meet a world that has already run. Layer masks and the trigger choice decide which
 * colliders may be reported. A last test, with two worlds of its own, checks the naming of layers
 * that those masks rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "physics_fixture.h"

namespace physics_testing {
namespace {

using engine::physics::kAllLayers;
using engine::physics::LayerMask;
using engine::physics::Layers;
using engine::physics::QueryTriggers;

using Names = std::vector<std::string>;

// Sorted, so the tests do not depend on the order a query reports in. Duplicates are kept, so a
// collider reported twice would fail the comparison.
Names NamesOf(const std::vector<Collider*>& colliders) {
  Names names;
  for (const Collider* collider : colliders) names.push_back(collider->GetObject().Name());
  std::sort(names.begin(), names.end());
  return names;
}

// Along the x axis: a wall, a trigger zone, and a car whose wheel sits on a layer of its own.
class PhysicsQueriesTest : public PhysicsTest {
 protected:
  // Along x the wall covers -0.5 to 0.5, the zone 2.5 to 3.5 and the car 5.5 to 6.5; the distances
  // in the tests follow from these edges. The names are set again for each test because they
  // belong to the current world.
  PhysicsQueriesTest() {
    Layers::SetName(8, "Walls");
    Layers::SetName(9, "Zones");
    Layers::SetName(10, "Cars");
    Layers::SetName(11, "Wheels");
    wall_ = &Place("Wall", {0.f, 0.f, 0.f});
    AddBox(*wall_, glm::vec3(1.f));
    wall_->SetLayer(8);
    Object& zone = Place("Zone", {3.f, 0.f, 0.f});
    AddSphere(zone, 0.5f, true);
    zone.SetLayer(9);
    Rigidbody& car = Crate("Car", {6.f, 0.f, 0.f});
    // Kinematic, so gravity does not pull the car out of the scene.
    car.SetKinematic(true);
    car.GetObject().SetLayer(10);
    // Part of the car's body but on another layer, so a mask has to be matched with the collider's
    // own object and not with the body's.
    Object& wheel = Place("Wheel", {6.f, -0.5f, 0.f}, &car.GetObject());
    AddSphere(wheel, 0.3f);
    wheel.SetLayer(11);
    Steps(1);
  }

  Object* wall_ = nullptr;
};

TEST_F(PhysicsQueriesTest, OverlapBoxHonoursTheLayerMaskAndTheTriggerChoice) {
  struct Case {
    const char* what;
    LayerMask mask;
    QueryTriggers triggers;
    bool globalHitsTriggers;
    Names expected;
  };
  // In the first two cases the global setting says the opposite of the explicit choice, so they
  // pass only if the explicit choice wins. An unknown name gives a mask that matches nothing, not
  // one that matches everything.
  const std::vector<Case> cases = {
      {"everything", kAllLayers, QueryTriggers::Collide, false, {"Car", "Wall", "Wheel", "Zone"}},
      {"triggers ignored", kAllLayers, QueryTriggers::Ignore, true, {"Car", "Wall", "Wheel"}},
      {"global choice: triggers", kAllLayers, QueryTriggers::UseGlobal, true, {"Car", "Wall", "Wheel", "Zone"}},
      {"global choice: no triggers", kAllLayers, QueryTriggers::UseGlobal, false, {"Car", "Wall", "Wheel"}},
      {"walls and cars", Layers::GetMask("Walls", "Cars"), QueryTriggers::Collide, true, {"Car", "Wall"}},
      {"a child collider on its own layer", Layers::GetMask("Wheels"), QueryTriggers::Collide, true, {"Wheel"}},
      {"zones without triggers", Layers::GetMask("Zones"), QueryTriggers::Ignore, true, {}},
      {"unknown layer name", Layers::GetMask("Nowhere"), QueryTriggers::Collide, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Physics().SetQueriesHitTriggers(c.globalHitsTriggers);
    // The second argument is half the size, so the box spans x = -1 to 7 and reaches all four
    // colliders.
    EXPECT_EQ(NamesOf(Physics().OverlapBox({3.f, 0.f, 0.f}, {4.f, 1.f, 1.f}, glm::quat(1.f, 0.f, 0.f, 0.f), c.mask,
                                           c.triggers)),
              c.expected);
  }
}

TEST_F(PhysicsQueriesTest, OverlapShapesReachOnlyWhatTheyTouch) {
  struct Case {
    const char* what;
    std::function<std::vector<Collider*>()> query;
    Names expected;
  };
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
  // The zone's near side is at x = 2.5, between the radii 2.4 and 2.6. It is a trigger, and these
  // calls name no trigger choice, so finding it also shows that triggers are reported by default.
  const std::vector<Case> cases = {
      {"small sphere at the wall",
       [&] {
         return Physics().OverlapSphere({0.f, 0.f, 0.f}, 0.6f);
       },
       {"Wall"}},
      {"sphere reaching the zone",
       [&] {
         return Physics().OverlapSphere({0.f, 0.f, 0.f}, 2.6f);
       },
       {"Wall", "Zone"}},
      {"sphere short of the zone",
       [&] {
         return Physics().OverlapSphere({0.f, 0.f, 0.f}, 2.4f);
       },
       {"Wall"}},
      {"long thin box beside the wall",
       [&] {
         return Physics().OverlapBox({0.f, 0.f, 2.f}, {3.f, 0.1f, 0.1f});
       },
       {}},
      {"the same box turned across it",
       [&] {
         // Turned about y, the long side lies along z from -1 to 5 and crosses the wall. Unturned,
         // the box stays between z = 1.9 and 2.1 and misses it.
         return Physics().OverlapBox({0.f, 0.f, 2.f}, {3.f, 0.1f, 0.1f}, quarterTurn);
       },
       {"Wall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NamesOf(c.query()), c.expected);
  }
}

TEST_F(PhysicsQueriesTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  // No step follows before the queries, so they have to pick up the new place themselves.
  wall_->GetTransform().SetPosition({0.f, 0.f, 10.f});
  EXPECT_EQ(NamesOf(Physics().OverlapSphere({0.f, 0.f, 0.f}, 0.6f)), Names{});
  EXPECT_EQ(NamesOf(Physics().OverlapSphere({0.f, 0.f, 10.f}, 0.6f)), Names{"Wall"});
}

TEST_F(PhysicsQueriesTest, RaycastFindsTheNearestColliderItMayReport) {
  struct Case {
    const char* what;
    float maxDistance;
    LayerMask mask;
    QueryTriggers triggers;
    std::optional<std::string> hit;
    float distance;
  };
  // Distances run from x = -5 to the near side of each collider, such as -0.5 - (-5) = 4.5 for the
  // wall. The wheel's top is at y = -0.2, so the ray passes over it and meets the car.
  const std::vector<Case> cases = {
      {"the wall first", 100.f, kAllLayers, QueryTriggers::Collide, "Wall", 4.5f},
      {"past the walls, the zone", 100.f, ~Layers::GetMask("Walls"), QueryTriggers::Collide, "Zone", 7.5f},
      {"past the walls without triggers, the car", 100.f, ~Layers::GetMask("Walls"), QueryTriggers::Ignore, "Car",
       10.5f},
      {"too short to reach", 4.f, kAllLayers, QueryTriggers::Collide, std::nullopt, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The direction has length 2 on purpose. If it were not normalised, a reach of 4 would become
    // 8 and the case that is too short would hit the wall.
    const auto hit = Physics().Raycast({-5.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, c.maxDistance, c.mask, c.triggers);
    // Stops here if only one side has a value, so neither is read while empty below.
    ASSERT_EQ(hit.has_value(), c.hit.has_value());
    if (!hit) continue;
    EXPECT_EQ(hit->collider->GetObject().Name(), *c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.x, -5.f + c.distance, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(-1.f, 0.f, 0.f)), 0.f, 1e-3f);
  }
  EXPECT_FALSE(Physics().Raycast({-5.f, 0.f, 0.f}, glm::vec3(0.f)).has_value()) << "no direction, no ray";
  const auto fromInside = Physics().Raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f});
  ASSERT_TRUE(fromInside.has_value());
  EXPECT_EQ(fromInside->collider->GetObject().Name(), "Zone") << "a ray leaving the wall does not hit it";
}

// The Layers functions take no world; the Scope decides whose names they work on. The inner block
// ends the first scope before the second begins.
TEST(PhysicsLayersTest, LayersAreNamedPerWorld) {
  engine::World first;
  engine::World second;
  {
    const engine::World::Scope scope(first);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_TRUE(Layers::SetName(12, "VehicleBody"));
    EXPECT_EQ(Layers::NameToLayer("VehicleBody"), 12);
    EXPECT_EQ(Layers::LayerToName(12), "VehicleBody");
    // Layer 12 gives 4096 and layer 0 gives 1, so the mask is 4097. The missing name adds no bit.
    EXPECT_EQ(Layers::GetMask("VehicleBody", "Default", "Missing"), (1u << 12) | 1u);
    EXPECT_FALSE(Layers::SetName(32, "Beyond"));
    EXPECT_FALSE(Layers::SetName(13, "VehicleBody")) << "one name, one layer";
    // The refused name leaves layer 13 unnamed.
    EXPECT_EQ(Layers::LayerToName(13), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_TRUE(first.GetLog().Contains("Layer 32 refused: layers are numbered 0 to 31"));
  }
  const engine::World::Scope scope(second);
  EXPECT_EQ(Layers::NameToLayer("VehicleBody"), -1);
  // Every bit is set in this mask, yet numbers outside 0 to 31 must give false. They need a range
  // check, since shifting a 32-bit value by 32 or by -1 is undefined.
  EXPECT_FALSE(Layers::Contains(kAllLayers, 32));
  EXPECT_FALSE(Layers::Contains(kAllLayers, -1));
}

}  // namespace
}  // namespace physics_testing
