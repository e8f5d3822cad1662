/*
 * Checks what objects are told when bodies hit and when joints break. Listeners write each notice
 * to the fixture's journal and keep the details; a test steps the world, calls Take and compares.
 * Take empties the journal, so each comparison covers only what happened since the one before, and
 * an empty result proves silence. The collision tests cover who hears a hit and with which signs,
 * and the joint tests load fixed joints just under and just over their limits.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_testing {
namespace {

using engine::physics::FixedJoint;

class PhysicsContactsTest : public PhysicsTest {};

TEST_F(PhysicsContactsTest, CollisionEnterTellsBothSidesWhereAndHowHardTheyMet) {
  Object& ground = Ground();
  Listener& groundHears = Listen(ground);
  Rigidbody& ball = Ball("Ball", {0.f, 2.f, 0.f});
  Listener& ballHears = Listen(ball.GetObject());

  // A fall of 1.5 m takes about 28 steps and ends at about 5.4 m/s, so the ball has landed and
  // settled by now.
  Steps(60);
  EXPECT_EQ(Take(), (Journal{"Ball hit:Ground", "Ground hit:Ball"}));
  ASSERT_EQ(ballHears.collisions.size(), 1u);
  ASSERT_EQ(groundHears.collisions.size(), 1u);

  // Refers into the listener's vector, so it is good only until another hit is recorded there.
  const Collision& onBall = ballHears.collisions.front();
  EXPECT_EQ(onBall.collider, ground.GetComponent<BoxCollider>());
  // The collision names the other side, and the ground has no body.
  EXPECT_EQ(onBall.GetRigidbody(), nullptr);
  ASSERT_FALSE(onBall.contacts.empty());
  for (const engine::ContactPoint& contact : onBall.contacts) {
    EXPECT_NEAR(glm::distance(contact.normal, glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-3f) << "from the ground to the ball";
    EXPECT_NEAR(contact.point.y, 0.f, 0.05f);
    EXPECT_NEAR(contact.point.x, 0.f, 0.05f);
    EXPECT_LE(contact.separation, 0.01f);
    EXPECT_EQ(contact.thisCollider, ball.GetObject().GetComponent<SphereCollider>());
    EXPECT_EQ(contact.otherCollider, ground.GetComponent<BoxCollider>());
  }
  EXPECT_LT(onBall.relativeVelocity.y, -4.f) << "falling about 5.4 m/s when it landed";
  EXPECT_GT(onBall.impulse.y, 4.f) << "the ground stopped about 5.4 N s of fall";

  // The same meeting seen from the ground. Relative velocity is one's own minus the other's, here
  // 0 - (-5.4), so it changes sign along with the normal and the impulse.
  const Collision& onGround = groundHears.collisions.front();
  EXPECT_EQ(onGround.collider, ball.GetObject().GetComponent<SphereCollider>());
  EXPECT_EQ(onGround.GetRigidbody(), &ball);
  ASSERT_FALSE(onGround.contacts.empty());
  EXPECT_NEAR(glm::distance(onGround.contacts.front().normal, glm::vec3(0.f, -1.f, 0.f)), 0.f, 1e-3f);
  EXPECT_GT(onGround.relativeVelocity.y, 4.f);
  EXPECT_LT(onGround.impulse.y, -4.f);

  Steps(100);
  EXPECT_TRUE(Take().empty()) << "resting on the ground is one collision, not many";

  // Lifted off and dropped again: a new collision.
  ball.SetPosition({0.f, 1.5f, 0.f});
  Steps(60);
  EXPECT_EQ(Take(), (Journal{"Ball hit:Ground", "Ground hit:Ball"}));
}

TEST_F(PhysicsContactsTest, TouchesWithoutADynamicBodyAreNoCollisions) {
  Object& wall = Place("Wall", {0.f, 0.f, 0.f});
  AddBox(wall, glm::vec3(1.f));
  Listen(wall);
  Rigidbody& ram = Crate("Ram", {-3.f, 0.f, 0.f});
  ram.SetKinematic(true);
  Listen(ram.GetObject());
  // The boxes meet at x = -1, after 20 moves, and the last move puts the ram fully inside the
  // wall. Both objects listen, and both must stay silent.
  for (int i = 1; i <= 30; ++i) {
    ram.MovePosition({-3.f + 0.1f * static_cast<float>(i), 0.f, 0.f});
    Steps(1);
  }
  EXPECT_TRUE(Take().empty());
}

// Two solids held still never touch, so a body let go inside one hears it as it is released.
TEST_F(PhysicsContactsTest, ABodyReleasedInsideAHeldStillSolidHitsIt) {
  for (const bool kinematicWall : {false, true}) {
    SCOPED_TRACE(kinematicWall ? "a kinematic wall" : "a static wall");
    Object& wall = Place("Wall", {0.f, 0.f, 0.f});
    AddBox(wall, glm::vec3(2.f));
    if (kinematicWall) wall.AddComponent<Rigidbody>().SetKinematic(true);
    Listen(wall);
    Rigidbody& ram = Crate("Ram", {0.5f, 0.f, 0.f});
    ram.SetKinematic(true);
    Listen(ram.GetObject());
    Steps(10);
    EXPECT_TRUE(Take().empty());

    ram.SetKinematic(false);
    Steps(1);
    Journal heard = Take();
    // Sorted, because this test does not care which side hears first.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Journal{"Ram hit:Wall", "Wall hit:Ram"}));
    world().Destroy(wall);
    world().Destroy(ram.GetObject());
    Steps(1);
    // Throws away whatever the destruction may have noted, so the next case starts with an empty
    // journal.
    Take();
  }
}

class PhysicsJointTest : public PhysicsTest {
 protected:
  // A kinematic arm holding a weight of 2 kg two metres to its side: the joint carries a force of
  // 2 g = 19.6 N and a torque of 2 g x 2 m = 39.2 N m, a little more while it settles.
  struct Rig {
    // These refer to components the world owns. A joint that breaks is destroyed, so it must not
    // be used after that.
    Rigidbody& arm;
    Rigidbody& weight;
    FixedJoint& joint;
    Listener& armHears;
  };
  Rig Build(float breakForce, float breakTorque) {
    Rigidbody& arm = Crate("Arm", {0.f, 5.f, 0.f});
    arm.SetKinematic(true);
    // Two unit boxes two metres apart leave a gap of one metre, so the joint alone holds the
    // weight. It is built in the pose it has to keep.
    Rigidbody& weight = Crate("Weight", {2.f, 5.f, 0.f});
    weight.SetMass(2.f);
    auto& joint = arm.GetObject().AddComponent<FixedJoint>();
    joint.SetConnectedBody(&weight);
    joint.SetBreakForce(breakForce);
    joint.SetBreakTorque(breakTorque);
    return Rig{arm, weight, joint, Listen(arm.GetObject())};
  }
};

TEST_F(PhysicsJointTest, FixedJointHoldsUntilItsForceOrTorqueLimitIsPassed) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float breakForce;
    float breakTorque;
    bool breaks;
  };
  // The limits lie on both sides of the load: 25 and 15 around 19.6 N, 50 and 35 around 39.2 N m.
  // While one is tested the other is infinite, so it cannot be the cause.
  const std::vector<Case> cases = {
      {"unbreakable by default", kInfinity, kInfinity, false}, {"force limit above the load", 25.f, kInfinity, false},
      {"force limit below the load", 15.f, kInfinity, true},   {"torque limit above the load", kInfinity, 50.f, false},
      {"torque limit below the load", kInfinity, 35.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig = Build(c.breakForce, c.breakTorque);
    Object& armObject = rig.arm.GetObject();
    Steps(50);
    if (c.breaks) {
      EXPECT_EQ(Take(), (Journal{"Arm break"}));
      ASSERT_EQ(rig.armHears.breakForces.size(), 1u);
      EXPECT_GT(rig.armHears.breakForces.front(), 5.f);
      // This holds for the torque case too. Its limit is 35, so a number below 25 shows that the
      // hook is given the force, not the torque.
      EXPECT_LT(rig.armHears.breakForces.front(), 25.f);
      EXPECT_EQ(armObject.GetComponent<FixedJoint>(), nullptr) << "a broken joint is destroyed";
      // One second of free fall is about 4.9 m, and there is no ground here.
      EXPECT_LT(rig.weight.GetTransform().Position().y, 3.f) << "and the weight falls";
    } else {
      EXPECT_TRUE(Take().empty());
      EXPECT_EQ(armObject.GetComponent<FixedJoint>(), &rig.joint);
      EXPECT_NEAR(glm::distance(rig.weight.GetTransform().Position(), glm::vec3(2.f, 5.f, 0.f)), 0.f, 0.05f);
    }
    world().Destroy(armObject);
    world().Destroy(rig.weight.GetObject());
    Steps(1);
  }
}

TEST_F(PhysicsJointTest, JointWithoutAConnectedBodyHoldsToTheWorldUntilRemoved) {
  Rigidbody& lamp = Crate("Lamp", {0.f, 5.f, 0.f});
  auto& joint = lamp.GetObject().AddComponent<FixedJoint>();
  EXPECT_EQ(joint.ConnectedBody(), nullptr);
  Steps(50);
  EXPECT_NEAR(lamp.GetTransform().Position().y, 5.f, 0.01f);

  world().Destroy(joint);
  // Half a second of free fall takes the lamp from 5 to about 3.8.
  Steps(25);
  EXPECT_LT(lamp.GetTransform().Position().y, 4.f);
}

TEST_F(PhysicsJointTest, JointWhoseConnectedBodyIsGoneHoldsNothing) {
  Rig rig = Build(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
  // With the arm free as well, nothing holds the pair up, but the joint still keeps them level.
  rig.arm.SetKinematic(false);
  Steps(10);
  EXPECT_NEAR(rig.arm.GetTransform().Position().y, rig.weight.GetTransform().Position().y, 0.05f)
      << "the two fall together";
  world().Destroy(rig.weight.GetObject());
  Steps(1);
  // Put back at rest where it began. A joint that turned into a hold on the world would keep it at
  // 5; falling free it is near 3.8 after 25 steps.
  rig.arm.SetPosition({0.f, 5.f, 0.f});
  rig.arm.SetVelocity(glm::vec3(0.f));
  Steps(25);
  EXPECT_EQ(rig.joint.ConnectedBody(), nullptr);
  EXPECT_LT(rig.arm.GetTransform().Position().y, 4.f) << "not held to the world in its place";
  // Losing the connected body is not a break, so no notice is sent.
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsJointTest, AHardPushBreaksAJointOnce) {
  Rigidbody& lamp = Crate("Lamp", {0.f, 5.f, 0.f});
  auto& joint = lamp.GetObject().AddComponent<FixedJoint>();
  joint.SetBreakForce(500.f);
  Listener& hears = Listen(lamp.GetObject());
  Steps(5);
  // The lamp's weight of 9.81 N is far below the limit of 500 N.
  EXPECT_TRUE(Take().empty());
  // The first push already passes the limit. The rest go on pushing a free lamp, each adding about
  // 20 m/s, and must not bring a second notice.
  for (int i = 0; i < 10; ++i) {
    lamp.AddForce({0.f, 0.f, 1000.f});
    Steps(1);
  }
  EXPECT_EQ(Take(), (Journal{"Lamp break"}));
  ASSERT_EQ(hears.breakForces.size(), 1u);
  EXPECT_GT(hears.breakForces.front(), 500.f);
  EXPECT_GT(lamp.Velocity().z, 10.f) << "free, it goes where it is pushed";
}

}  // namespace
}  // namespace physics_testing
