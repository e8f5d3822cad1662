/*
 * Checks what the tuner does to cars in a King room: it sets their mass and collision mode, and it
 * turns a hammer's hit into a push. The collisions are built by hand and handed to the tuner's
 * collision hook, so each case picks the tagged object, the position and whether there is a
 * contact point. Velocity is compared just before and after the hook, with no frame in between,
 * which leaves the push as the one cause of a change.
 */
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/crash_hammer.h"
#include "game/online/modes/king/king_mode_vehicle_tuner.h"
#include "tests/game/online/king_fixture.h"

namespace {

using online_testing::KingTest;

class KingTunerTest : public KingTest {
 protected:
  engine::physics::Rigidbody& BodyOf(engine::Object& car) { return *car.GetComponent<engine::physics::Rigidbody>(); }
  // Player 1's copy of player 2's car.
  engine::Object& RemoteCopy() {
    // The first view that is not player 1's own. With two players that is the other car, provided
    // it has arrived: callers wait for CopiesOf(2, 1) first, or this throws.
    for (services::NetworkView* view : Client(1).Views()) {
      if (!view->IsMine()) return view->GetObject();
    }
    throw std::logic_error("no copy of the other car");
  }
  // An object that hits the car: its collider on `colliderObject`, its body on `bodyObject`.
  engine::Collision Hit(engine::Object& colliderObject, const glm::vec3& at, bool withContact) {
    engine::Collision hit;
    hit.collider = colliderObject.GetComponent<engine::physics::BoxCollider>();
    // The normal is fixed at +x. Without a contact the list stays empty, and a direction has to
    // come from the two positions.
    if (withContact) hit.contacts.push_back({at, glm::vec3(1, 0, 0), -0.01F, nullptr, hit.collider});
    return hit;
  }
  // The body sits on the parent and the collider on its child, so the tag can be put on either
  // one. The child is returned because Hit takes the collider from it; it has no offset and stands
  // where the head does.
  engine::Object& Hammer(int player, const glm::vec3& at, bool tagCollider, bool tagBody) {
    engine::World& world = World(player);
    engine::Object& head = world.CreateObject("Head");
    head.GetTransform().SetPosition(at);
    if (tagBody) head.SetTag(game::KingModeVehicleTuner::HammerTag);
    head.AddComponent<engine::physics::Rigidbody>().SetKinematic(true);
    engine::Object& face = world.CreateObject("Face", &head);
    if (tagCollider) face.SetTag(game::KingModeVehicleTuner::HammerTag);
    face.AddComponent<engine::physics::BoxCollider>().SetSize({1, 1, 1});
    return face;
  }
  static void Deliver(engine::Object& car, const engine::Collision& hit) {
    engine::ComponentHooks::CollisionEnter(*car.GetComponent<game::KingModeVehicleTuner>(), hit);
  }
};

TEST_F(KingTunerTest, KingRoomsMakeEveryCarHeavyAndContinuousOtherRoomsLeaveTheTemplate) {
  EnterKing(2);
  ASSERT_TRUE(Until([&] { return CopiesOf(2, 1) == 1; }));
  // Player 1's world must tune both its own car and the copy of the other player's.
  for (engine::Object* car : {&Car(1)->GetObject(), &RemoteCopy()}) {
    EXPECT_FLOAT_EQ(BodyOf(*car).Mass(), 1000.F) << car->Name();
    EXPECT_EQ(BodyOf(*car).GetCollisionDetection(), engine::physics::CollisionDetection::ContinuousDynamic);
  }
  AddPlayer("City");
  Enter(3, kCity, "City1");
  // The city car is made after the King cars were tuned, so their settings must not have leaked
  // into it.
  EXPECT_NE(BodyOf(Car(3)->GetObject()).Mass(), 1000.F);
  EXPECT_EQ(BodyOf(Car(3)->GetObject()).GetCollisionDetection(), engine::physics::CollisionDetection::Discrete);
}

TEST_F(KingTunerTest, AHammerPushesOnlyTheOwnCarAlongTheContactOrAwayFromIt) {
  EnterKing(2);
  ASSERT_TRUE(Until([&] { return CopiesOf(2, 1) == 1; }));
  Frames(30);
  engine::Object& car = Car(1)->GetObject();
  const glm::vec3 at = car.GetTransform().Position();
  In(1, [&] {
    // Its own collider untagged, its body's object tagged: still a hammer.
    const glm::vec3 before = BodyOf(car).Velocity();
    // 50000 N s on 1000 kg is a change of 50 m/s. The normal is +x, so the push goes to -x, and
    // the limit of 20 leaves a wide margin.
    Deliver(car, Hit(Hammer(1, at + glm::vec3(2, 0, 0), false, true), at, true));
    const glm::vec3 pushed = BodyOf(car).Velocity() - before;
    EXPECT_LT(pushed.x, -20.F) << "50000 N s against the contact's normal on 1000 kg";

    const glm::vec3 again = BodyOf(car).Velocity();
    // Three metres to the -x side and without a contact: the line from hammer to car gives +x.
    // This time the collider carries the tag.
    Deliver(car, Hit(Hammer(1, at - glm::vec3(3, 0, 0), true, false), at, false));
    EXPECT_GT(BodyOf(car).Velocity().x - again.x, 20.F) << "away from the hammer without a contact point";

    // Hammer and car share one position, so the direction has zero length. Normalizing it would
    // give NaN, and a NaN velocity fails the comparison because it equals nothing, not even
    // itself.
    const glm::vec3 still = BodyOf(car).Velocity();
    engine::Object& same = Hammer(1, at, true, false);
    Deliver(car, Hit(same, at, false));
    EXPECT_EQ(BodyOf(car).Velocity(), still) << "no direction, no push";

    engine::Object& plain = World(1).CreateObject("Crate");
    plain.AddComponent<engine::physics::BoxCollider>();
    // A real contact but no tag on the object or above it, so the velocity is still the one read
    // before the last hammer.
    Deliver(car, Hit(plain, at, true));
    EXPECT_EQ(BodyOf(car).Velocity(), still) << "not a hammer";

    // This hit has both a tag and a contact, so the one thing that holds the push back is that
    // player 1 does not own the car.
    engine::Object& remote = RemoteCopy();
    const glm::vec3 remoteBefore = BodyOf(remote).Velocity();
    Deliver(remote, Hit(Hammer(1, remote.GetTransform().Position() + glm::vec3(2, 0, 0), true, false),
                        remote.GetTransform().Position(), true));
    EXPECT_EQ(BodyOf(remote).Velocity(), remoteBefore) << "its owner pushes it";
  });
}

TEST_F(KingTunerTest, AParentsCrashHammerMarksTheHammer) {
  EnterKing(1);
  Frames(30);
  engine::Object& car = Car(1)->GetObject();
  const glm::vec3 at = car.GetTransform().Position();
  In(1, [&] {
    engine::Object& pivot = World(1).CreateObject("Pivot");
    // No tag anywhere here, and the collider's own object has no hammer component: the tuner has
    // to look up to the parent.
    pivot.AddComponent<engine::vehicle::CrashHammer>();
    engine::Object& face = World(1).CreateObject("Face", &pivot);
    // Two metres away along +z and without a contact, so the push must go towards -z.
    face.GetTransform().SetPosition(at + glm::vec3(0, 0, 2));
    face.AddComponent<engine::physics::BoxCollider>();
    const glm::vec3 before = BodyOf(car).Velocity();
    Deliver(car, Hit(face, at, false));
    EXPECT_LT(BodyOf(car).Velocity().z - before.z, -20.F);
  });
}

}  // namespace
