/*
 * Drives rigid bodies through the real simulation and reads the outcome back from transforms,
 * velocities and, at the end, Bullet's own objects. A test places its objects with the fixture's
 * helpers, runs a number of fixed steps of 0.02 s and compares with values worked out by hand.
 * Changes made between steps, such as a new pose, a constraint or a destroyed part, must show
 * after the next steps. Tests that loop over cases destroy their objects and step once before the
 * next case, since the cases share one world and one spot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/bullet_types.h"
#include "physics_fixture.h"

namespace physics_testing {
namespace {

using engine::physics::CollisionDetection;
using engine::physics::ForceMode;
using engine::physics::RigidbodyConstraints;

class PhysicsBodiesTest : public PhysicsTest {};

TEST_F(PhysicsBodiesTest, BodyFallsUnderGravityAndRestsOnAStaticBox) {
  Ground();
  Rigidbody& crate = Crate("Crate", {0.f, 5.f, 0.f});
  EXPECT_EQ(Physics().Gravity(), glm::vec3(0.f, -9.81f, 0.f));

  Steps(25);  // half a second of free fall
  // The formula gives 3.774. Updating the speed and then the position in steps of 0.02 s ends
  // about 0.05 lower, which the tolerance of 0.08 has to cover.
  EXPECT_NEAR(crate.GetTransform().Position().y, 5.f - 0.5f * 9.81f * 0.25f, 0.08f);
  EXPECT_NEAR(crate.Velocity().y, -9.81f * 0.5f, 0.05f);

  Steps(150);
  const glm::vec3 rest = crate.GetTransform().Position();
  // The floor's top is at 0 and the crate is one unit high, so its middle rests at 0.5.
  EXPECT_NEAR(rest.y, 0.5f, 0.03f);
  EXPECT_NEAR(rest.x, 0.f, 1e-3f);
  EXPECT_NEAR(rest.z, 0.f, 1e-3f);
  EXPECT_LT(glm::length(crate.Velocity()), 0.05f);
  // A quaternion and its negative are the same rotation, so the absolute value is compared; 1
  // means the crate has not turned.
  EXPECT_GT(std::abs(glm::dot(crate.GetTransform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f))), 0.9999f);
}

TEST_F(PhysicsBodiesTest, ConstraintsFreezeTheirAxesAgainstVelocityForceAndGravity) {
  struct Case {
    const char* name;
    RigidbodyConstraints constraints;
  };
  const std::vector<Case> cases = {
      {"none", RigidbodyConstraints::None},
      {"position y", RigidbodyConstraints::FreezePositionY},
      {"position x and z", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ},
      {"rotation y", RigidbodyConstraints::FreezeRotationY},
      {"rotation", RigidbodyConstraints::FreezeRotation},
      {"all", RigidbodyConstraints::FreezeAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // There is no ground in this test, so no contact can stop an axis and pass for a constraint.
    Rigidbody& body = Crate(std::string("Crate ") + c.name, {0.f, 50.f, 0.f});
    // Without drag, a free axis loses no spin that could be mistaken for freezing.
    body.SetAngularDrag(0.f);
    Steps(1);
    const glm::vec3 start = body.GetTransform().Position();
    // Moving before the constraints are set: what is already under way must stop too.
    body.SetVelocity({2.f, 0.f, 3.f});
    body.SetAngularVelocity({1.f, 2.f, 3.f});
    body.SetConstraints(c.constraints);
    // The upward 20 N beats the 9.81 N of weight. A free y axis starts with no speed and still
    // climbs about 1.3 m in half a second, far beyond the 0.1 asked for below.
    for (int i = 0; i < 25; ++i) {
      body.AddForce({5.f, 20.f, 5.f});
      body.AddTorque({1.f, 1.f, 1.f});
      Steps(1);
    }
    const glm::vec3 moved = body.GetTransform().Position() - start;
    const glm::vec3 spin = body.AngularVelocity();
    const RigidbodyConstraints position[] = {RigidbodyConstraints::FreezePositionX,
                                             RigidbodyConstraints::FreezePositionY,
                                             RigidbodyConstraints::FreezePositionZ};
    const RigidbodyConstraints rotation[] = {RigidbodyConstraints::FreezeRotationX,
                                             RigidbodyConstraints::FreezeRotationY,
                                             RigidbodyConstraints::FreezeRotationZ};
    // Each axis is judged by its own flag. The checks on free axes matter as much as those on
    // frozen ones: freezing everything would otherwise pass every case.
    for (int axis = 0; axis < 3; ++axis) {
      if (HasAny(c.constraints, position[axis])) {
        EXPECT_NEAR(moved[axis], 0.f, 1e-4f) << "position axis " << axis;
      } else {
        EXPECT_GT(std::abs(moved[axis]), 0.1f) << "position axis " << axis;
      }
      if (HasAny(c.constraints, rotation[axis])) {
        EXPECT_NEAR(spin[axis], 0.f, 1e-4f) << "rotation axis " << axis;
      } else {
        EXPECT_GT(std::abs(spin[axis]), 0.1f) << "rotation axis " << axis;
      }
    }
    // Compared with the full mask, because HasAny would also let in the case that freezes only
    // rotation y. This leaves "rotation" and "all".
    if ((c.constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation) {
      EXPECT_GT(std::abs(glm::dot(body.GetTransform().Rotation(), glm::quat(1.f, 0.f, 0.f, 0.f))), 0.99999f);
    }
    if (c.constraints == RigidbodyConstraints::FreezeRotationY) {
      // Turning about x and z only leaves no yaw in the rotation's axis.
      const glm::quat turned = body.GetTransform().Rotation();
      EXPECT_GT(std::abs(turned.x) + std::abs(turned.z), 0.05f);
    }
    world().Destroy(body.GetObject());
    Steps(1);
  }
}

TEST_F(PhysicsBodiesTest, KinematicBodyGoesWhereToldPushesOthersAndFallsOnceReleased) {
  Ground();
  Rigidbody& crate = Crate("Crate", {0.f, 0.5f, 0.f});
  // Its underside is at 0.1, clear of the floor, so only the crate is in its way.
  Rigidbody& pusher = Crate("Pusher", {-2.f, 0.6f, 0.f});
  pusher.SetKinematic(true);
  Steps(5);
  EXPECT_NEAR(pusher.GetTransform().Position().y, 0.6f, 1e-5f) << "gravity does not move a kinematic body";

  // Forty moves of 0.05 take the pusher from x = -2 to 0, one target per step. Its front face ends
  // at 0.5, so the crate's middle must end near 1; the 0.9 below allows for a little overlap.
  for (int i = 1; i <= 40; ++i) {
    pusher.MovePosition({-2.f + 0.05f * static_cast<float>(i), 0.6f, 0.f});
    Steps(1);
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 0.f, 1e-4f);
  EXPECT_GT(crate.GetTransform().Position().x, 0.9f) << "the crate was pushed out of the way";

  // The fall of 2.5 m takes about 36 steps, which leaves 24 of the 60 to settle.
  pusher.SetKinematic(false);
  pusher.GetTransform().SetPosition({-5.f, 3.f, 0.f});
  Steps(60);
  EXPECT_NEAR(pusher.GetTransform().Position().y, 0.5f, 0.03f) << "released, it falls to the ground";
}

TEST_F(PhysicsBodiesTest, MovingTheTransformTeleportsTheBody) {
  Ground();
  Rigidbody& crate = Crate("Crate", {0.f, 0.5f, 0.f});
  Steps(30);

  // Written to the transform, not the body, so the next step has to carry it over. That step's
  // fall is about 0.004 m, within the 0.01 allowed for y.
  crate.GetTransform().SetPosition({5.f, 3.f, 1.f});
  Steps(1);
  const glm::vec3 after = crate.GetTransform().Position();
  EXPECT_NEAR(after.x, 5.f, 1e-4f);
  EXPECT_NEAR(after.z, 1.f, 1e-4f);
  EXPECT_NEAR(after.y, 3.f, 0.01f) << "one step of falling from where it was put";

  // Setting the body's pose moves the transform at once.
  crate.SetPosition({-4.f, 2.f, 0.f});
  EXPECT_EQ(crate.GetTransform().Position(), glm::vec3(-4.f, 2.f, 0.f));
  // Clears the speed gained in the step above, so the body falls from rest at its new place.
  crate.SetVelocity(glm::vec3(0.f));
  Steps(60);
  EXPECT_NEAR(crate.GetTransform().Position().x, -4.f, 1e-3f);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodiesTest, SleepingBodiesStayUntilWokenOrTouched) {
  Ground();
  Rigidbody& resting = Crate("Resting", {0.f, 0.5f, 0.f});
  Rigidbody& floating = Crate("Floating", {5.f, 4.f, 0.f});
  // Put to sleep before the first step, so gravity never gets to move it. That is why the position
  // can be compared exactly further down.
  floating.Sleep();
  Steps(150);
  EXPECT_TRUE(resting.IsSleeping()) << "a body at rest falls asleep by itself";
  EXPECT_TRUE(floating.IsSleeping());
  EXPECT_EQ(floating.GetTransform().Position(), glm::vec3(5.f, 4.f, 0.f));

  floating.WakeUp();
  Steps(60);
  EXPECT_NEAR(floating.GetTransform().Position().y, 0.5f, 0.03f);

  // A body dropped onto the sleeping one wakes it.
  Rigidbody& dropped = Crate("Dropped", {0.f, 3.f, 0.f});
  // The fall of 1.5 m onto the resting crate takes about 28 steps. The check comes some 12 steps
  // later, while the crate is still awake from the blow.
  Steps(40);
  EXPECT_FALSE(resting.IsSleeping());
  // On top of the other crate its middle is near 1.5; below 1 it would have sunk in or slid off.
  EXPECT_GT(dropped.GetTransform().Position().y, 1.f);
}

// The wall spans x = 4.95 to 5.05. A first step from 0 to 6 jumps over it, so a test of end
// positions alone sees no contact, while the continuous mode has to catch the crossing in between.
TEST_F(PhysicsBodiesTest, ContinuousDetectionStopsAFastBodyAtAThinWall) {
  struct Case {
    CollisionDetection mode;
    bool passes;
  };
  for (const Case& c : {Case{CollisionDetection::Discrete, true}, Case{CollisionDetection::ContinuousDynamic, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Object& wall = Place("Wall", {5.f, 0.f, 0.f});
    AddBox(wall, {0.1f, 4.f, 4.f});
    Object& bullet = Place("Bullet", {0.f, 0.f, 0.f});
    AddSphere(bullet, 0.1f);
    auto& body = bullet.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetCollisionDetection(c.mode);
    body.SetVelocity({300.f, 0.f, 0.f});  // six metres a step
    Steps(5);
    // Both sides are bools, so one line checks both outcomes: past the wall for Discrete, held
    // before it for ContinuousDynamic.
    EXPECT_EQ(bullet.GetTransform().Position().x > 5.f, c.passes) << bullet.GetTransform().Position().x;
    world().Destroy(wall);
    world().Destroy(bullet);
    Steps(1);
  }
}

TEST_F(PhysicsBodiesTest, CentreOfMassFollowsTheCollidersAndCanBeSet) {
  Ground();
  Object& object = Place("Lifted", {0.f, 3.f, 0.f});
  BoxCollider& box = AddBox(object, glm::vec3(1.f));
  // Only the collider is shifted. The body must work out its centre of mass from the collider, not
  // from the object's origin.
  box.SetCenter({0.f, 1.f, 0.f});
  auto& body = object.AddComponent<Rigidbody>();
  Steps(1);
  EXPECT_NEAR(glm::distance(body.CenterOfMass(), glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-5f);

  Steps(120);
  // The box sits on the ground, so the object's origin is one unit below the box's middle.
  EXPECT_NEAR(object.GetTransform().Position().y, -0.5f, 0.03f);
  EXPECT_NEAR(glm::distance(body.WorldCenterOfMass(), object.GetTransform().Position() + glm::vec3(0.f, 1.f, 0.f)), 0.f,
              1e-3f);

  // No step runs before the next two checks, so the local and the world centre must both answer
  // with the new value at once.
  body.SetCenterOfMass({0.f, 0.5f, 0.f});
  EXPECT_NEAR(glm::distance(body.CenterOfMass(), glm::vec3(0.f, 0.5f, 0.f)), 0.f, 1e-6f);
  EXPECT_NEAR(glm::distance(body.WorldCenterOfMass(), object.GetTransform().Position() + glm::vec3(0.f, 0.5f, 0.f)),
              0.f, 1e-3f);
  body.AddForceAtPosition({0.f, 0.f, 10.f}, body.WorldCenterOfMass(), ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(glm::length(body.AngularVelocity()), 0.f, 1e-3f) << "an impulse at the centre of mass does not turn";
  // 10 N s on a mass of 1 gives 10 m/s; the tolerance leaves room for friction with the ground.
  EXPECT_NEAR(body.Velocity().z, 10.f, 0.5f);
}

TEST_F(PhysicsBodiesTest, RemovedPartsLeaveTheSimulationWithoutATrace) {
  Object& ground = Ground();
  Rigidbody& sleeper = Crate("Sleeper", {0.f, 0.5f, 0.f});
  Rigidbody& crate = Crate("Crate", {3.f, 0.5f, 0.f});
  // Kept before the body is destroyed, since the object has to be looked at afterwards.
  Object& crateObject = crate.GetObject();
  Steps(150);
  // If the body were still awake it would fall anyway, and the check on waking would prove
  // nothing.
  ASSERT_TRUE(sleeper.IsSleeping());

  world().Destroy(crate);  // the body only: its box stays behind as a static collider
  world().Destroy(ground);
  Steps(30);
  EXPECT_LT(sleeper.GetTransform().Position().y, 0.f) << "losing its support wakes a sleeping body";
  EXPECT_NEAR(crateObject.GetTransform().Position().y, 0.5f, 1e-4f);
  EXPECT_EQ(crateObject.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  // What remains is the sleeper's body and the static box the crate left behind.
  EXPECT_EQ(Physics().BulletWorld().getNumCollisionObjects(), 2);
}

// Ends a world while contacts, a trigger overlap, a joint and a compound body are all live. It
// owns its world instead of using the fixture's, so that it can choose the moment.
TEST(PhysicsTeardownTest, AWorldMayEndInTheMiddleOfEverything) {
  // Declared before the world, so it outlives the listeners that hold a reference to it.
  std::vector<std::string> journal;
  auto world = std::make_unique<engine::World>();
  {
    const engine::World::Scope scope(*world);
    auto make = [&](const std::string& name, const glm::vec3& position) -> Object& {
      Object& object = world->CreateObject(name);
      object.GetTransform().SetPosition(position);
      return object;
    };
    make("Ground", {0.f, -0.5f, 0.f}).AddComponent<BoxCollider>().SetSize({20.f, 1.f, 20.f});
    // A child collider made before its body's object, so it goes first when the world ends.
    Object& wheel = make("Wheel", {0.f, 1.f, 0.f});
    wheel.AddComponent<SphereCollider>();
    Object& car = make("Car", {0.f, 1.f, 0.f});
    // The wheel's sphere now belongs to the car, although its object is older than the car's body.
    wheel.SetParent(&car);
    car.AddComponent<Rigidbody>();
    car.AddComponent<Listener>(journal);
    Object& trailer = make("Trailer", {2.f, 1.f, 0.f});
    trailer.AddComponent<BoxCollider>();
    trailer.AddComponent<Rigidbody>();
    car.AddComponent<engine::physics::FixedJoint>().SetConnectedBody(trailer.GetComponent<Rigidbody>());
    Object& zone = make("Zone", {0.f, 0.f, 0.f});
    // The zone reaches from -5 to 5 on each axis, so the car and the trailer start inside it.
    zone.AddComponent<BoxCollider>().SetSize(glm::vec3(10.f));
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    zone.AddComponent<Listener>(journal);
    world->StepFrames(30, engine::Clock::kFixedDeltaTime);
    // Shows that the hooks did run before. The journal is then emptied, so anything found after
    // the reset could only come from the teardown.
    EXPECT_FALSE(journal.empty());
    journal.clear();
  }
  world.reset();
  EXPECT_TRUE(journal.empty()) << "a world that ends runs no hooks";
}

TEST_F(PhysicsBodiesTest, MassIsRefusedWhenNotPositive) {
  Rigidbody& crate = Crate("Crate", {0.f, 1.f, 0.f});
  // Set to 4 first, so that a refused value can be told from a fallback to the default mass.
  crate.SetMass(4.f);
  for (const float bad : {0.f, -1.f}) crate.SetMass(bad);
  EXPECT_EQ(crate.Mass(), 4.f);
  EXPECT_TRUE(Logged("Rigidbody mass 0 refused on 'Crate': a mass must be more than 0"));
}

TEST_F(PhysicsBodiesTest, BulletObjectsAreReachableForTheVehicleAndShareTheDoublePrecisionBuild) {
  // Bullet's scalar type is chosen when it is compiled, and a unit that chose differently would
  // disagree about the layout of every Bullet object. This stops such a build at once.
  static_assert(sizeof(btScalar) == sizeof(double));
  Ground();
  Rigidbody& crate = Crate("Crate", {0.f, 1.f, 0.f});
  crate.SetMass(4.f);
  Steps(1);
  btDiscreteDynamicsWorld& bullet = Physics().BulletWorld();
  EXPECT_EQ(bullet.getNumCollisionObjects(), 2);
  // Read through this unit's view of the layout: a mismatched scalar would read garbage here.
  EXPECT_DOUBLE_EQ(crate.BulletBody().getInvMass(), 0.25);
  EXPECT_NEAR(crate.BulletBody().getGravity().y(), -9.81, 1e-5);
  // The setting is a float, and -9.81f widened to double is not the double -9.81, so the exact
  // comparison needs the same float.
  EXPECT_EQ(bullet.getGravity().y(), btScalar(-9.81f));
}

}  // namespace
}  // namespace physics_testing
