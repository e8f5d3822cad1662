/*
 * Checks how a tow truck's platform holds a car by a FixedJoint. Outside a room, touching the
 * platform makes the joint and the trigger's exit removes it. In a room, the truck's owner asks
 * for attaching or detaching by the car's view id, and both players' worlds must follow. JointTo
 * serves both fixtures: the joint sits on the car and has the truck's body as its connected body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/online/world/tow_platform.h"
#include "game/online/world/tow_platform_sync.h"
#include "tests/game/online/pickup_fixture.h"
#include "tests/game/vehicle/car_room_fixture.h"

namespace {

using engine::physics::FixedJoint;
using engine::physics::Rigidbody;

// The truck's platform spans 1.4 to 2.4 m up with the truck at 0.6 m; a car at 2 m touches it
// without touching the truck's own body.
constexpr glm::vec3 kTruckAt{0, 0.6F, 0};
constexpr glm::vec3 kOnPlatform{0, 2.F, -1.1F};

// A car can carry several joints, so the match goes by connected body and not by position in the
// list. Null means that this truck does not hold the car.
FixedJoint* JointTo(const engine::Object& car, const engine::Object& truck) {
  for (FixedJoint* joint : car.GetComponents<FixedJoint>()) {
    if (joint->ConnectedBody() == truck.GetComponent<Rigidbody>()) return joint;
  }
  return nullptr;
}

class TowPlatformOfflineTest : public online_testing::PickupTest {
 protected:
  engine::Object& Truck() {
    return *world().GetResources().Instantiate("Cars/Sprinter Tow", kTruckAt, glm::quat(1, 0, 0, 0));
  }
  engine::Object& Car(const glm::vec3& at) { return *world().GetResources().Instantiate("Cars/Cobalt", at, glm::quat(1, 0, 0, 0)); }
  static engine::physics::BoxCollider& Shell(engine::Object& car) {
    return *car.FindChild("Colliders/Body/Shell")->GetComponent<engine::physics::BoxCollider>();
  }
};

TEST_F(TowPlatformOfflineTest, OutsideARoomTheJointIsMadeAndRemovedHereThoughBothCarryViews) {
  engine::Object& truck = Truck();
  engine::Object& car = Car(kOnPlatform);
  Frames(2);
  FixedJoint* joint = JointTo(car, truck);
  ASSERT_NE(joint, nullptr);
  EXPECT_FLOAT_EQ(joint->BreakForce(), 60000.F);
  EXPECT_FLOAT_EQ(joint->BreakTorque(), 60000.F);
  EXPECT_EQ(car.GetComponents<FixedJoint>().size(), 1u) << "the ramp's relay finds the joint there";

  // The exit is reported by hand while the car still stands on the platform. The joint must go,
  // and must not be made again in the frame that follows.
  truck.GetComponentInChildren<game::TowPlatform>()->HandleTriggerExit(Shell(car));
  Frames();
  EXPECT_EQ(JointTo(car, truck), nullptr);
}

TEST_F(TowPlatformOfflineTest, LeavingFindsThisPlatformsJointAmongTheCarsJoints) {
  engine::Object& truck = Truck();
  engine::Object& post = world().CreateObject("Post");
  post.GetTransform().SetPosition({0, 10, -1.1F});
  auto& postBody = post.AddComponent<Rigidbody>();
  // Kinematic, so the post hangs in place above the car instead of falling onto it.
  postBody.SetKinematic(true);
  engine::Object& car = Car(kOnPlatform);
  // Added before the platform makes its own joint, so code that simply took the car's first joint
  // would remove the wrong one.
  auto& other = car.AddComponent<FixedJoint>();
  other.SetConnectedBody(&postBody);
  Frames(2);
  ASSERT_NE(JointTo(car, truck), nullptr) << "a joint to another body does not stop this one";
  truck.GetComponentInChildren<game::TowPlatform>()->HandleTriggerExit(Shell(car));
  Frames();
  EXPECT_EQ(JointTo(car, truck), nullptr);
  EXPECT_EQ(JointTo(car, post), &other) << "the other joint stays";
}

TEST_F(TowPlatformOfflineTest, ZeroOrLessIsUnbreakableAndTheTruckIgnoresItself) {
  engine::Object& truck = Truck();
  auto* platform = truck.GetComponentInChildren<game::TowPlatform>();
  // Both zero and a negative value must read as infinity, so that such a joint never breaks.
  platform->breakForce = 0;
  platform->breakTorque = -1;
  EXPECT_TRUE(std::isinf(platform->GetBreakForce()));
  EXPECT_TRUE(std::isinf(platform->GetBreakTorque()));
  Frames(2);
  EXPECT_TRUE(truck.GetComponents<FixedJoint>().empty());
}

class TowPlatformRoomTest : public vehicle_testing::CarRoomTest {
 protected:
  void SetUp() override {
    AddPlayer("Alice");
    AddPlayer("Bob");
    Join(1);
    Join(2);
    SpawnCar(1, "Sprinter Tow", kTruckAt);
    // Thirty units from the truck, so the platform cannot touch the car and a joint can only come
    // from the calls under test.
    SpawnCar(2, "Cobalt", {30, 0.6F, 0});
    // SyncOn and Held dereference the copies, so both must exist before a test starts.
    ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr && CopyOf(2, 1) != nullptr; }));
  }
  // Player 1 owns the truck; for player 2 this is the component on the copy in Bob's world.
  game::TowPlatformSync& SyncOn(int player) {
    engine::Object& truck = player == 1 ? OwnCar(1).GetObject() : CopyOf(1, 2)->GetObject();
    return *truck.GetComponent<game::TowPlatformSync>();
  }
  bool Held(int player) {
    engine::Object& car = player == 2 ? OwnCar(2).GetObject() : CopyOf(2, 1)->GetObject();
    engine::Object& truck = player == 1 ? OwnCar(1).GetObject() : CopyOf(1, 2)->GetObject();
    return JointTo(car, truck) != nullptr;
  }
};

TEST_F(TowPlatformRoomTest, TheTrucksOwnerJoinsTheCarOnEveryPhone) {
  In(1, [&] {
    SyncOn(1).RequestAttachCar(ViewIdOf(2));
    return true;
  });
  EXPECT_TRUE(Held(1)) << "the owner's own call runs at once";
  ASSERT_TRUE(Until([&] { return Held(2); }));
  In(1, [&] {
    SyncOn(1).RequestDetachCar(ViewIdOf(2));
    return true;
  });
  ASSERT_TRUE(Until([&] { return !Held(1) && !Held(2); }));
}

TEST_F(TowPlatformRoomTest, ACallFromAnyoneButTheTrucksOwnerIsRefused) {
  In(2, [&] {
    SyncOn(2).RequestAttachCar(ViewIdOf(2));
    return true;
  });
  Frames(10);
  EXPECT_FALSE(Held(1));
  EXPECT_FALSE(Held(2)) << "a request on a truck one does not own sends nothing";

  // Sending the call directly skips the ownership check in RequestAttachCar, so the receivers have
  // to refuse it. Alice's log shows that it arrived and was ignored, and Bob's own world does not
  // run it either.
  In(2, [&] {
    return SyncOn(2).GetObject().GetComponent<services::NetworkView>()->RPC(game::TowPlatformSync::AttachCall,
                                                                             services::RpcTarget::All, {ViewIdOf(2)});
  });
  Frames(10);
  EXPECT_FALSE(Held(1));
  EXPECT_FALSE(Held(2));
  EXPECT_TRUE(Logged(1, "[TowPlatform] Ignored event 0 from actor 2: only its owner may send it"));
}

}  // namespace
