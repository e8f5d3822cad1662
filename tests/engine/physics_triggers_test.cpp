/*
 * Moves bodies into, out of and within trigger colliders and checks which objects are told, and
 * when. Listen makes an object write its enter and exit notices to the fixture's journal, Steps
 * advances the physics, and Take or TakeSorted hands over what has gathered and leaves the journal
 * empty for the next check. Enters show up after a step, while switching a collider or object off
 * reports the exits at once. Each test therefore takes the journal after every stage, so that old
 * notices do not spill into the next comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/bullet_types.h"
#include "physics_fixture.h"

namespace physics_testing {
namespace {

class PhysicsTriggersTest : public PhysicsTest {
 protected:
  // Notices of one step come in Bullet's order; what matters is which arrived.
  Journal TakeSorted() {
    // Sorting keeps duplicates, so a notice sent twice still shows. Expected journals compared
    // with this must be written in alphabetical order.
    Journal taken = Take();
    std::sort(taken.begin(), taken.end());
    return taken;
  }
};

TEST_F(PhysicsTriggersTest, BodyPassingThroughATriggerEntersAndLeavesOnceOnBothSides) {
  Object& gate = Place("Gate", {0.f, 0.f, 0.f});
  AddBox(gate, {1.f, 2.f, 2.f}, true);
  Listen(gate);
  Rigidbody& ball = Ball("Ball", {-3.f, 0.f, 0.f}, false);
  Listen(ball.GetObject());
  ball.SetVelocity({5.f, 0.f, 0.f});

  // The ball has 3 units to cover at 5 units per second, so 0.6 s, or 0.02 s for each of the 30
  // steps. The 60 steps after that carry it to about x = 6, well past the gate's half unit.
  Steps(30);  // the ball's middle reaches the gate
  EXPECT_EQ(TakeSorted(), (Journal{"Ball enter:Gate", "Gate enter:Ball"}));
  Steps(60);
  EXPECT_EQ(TakeSorted(), (Journal{"Ball exit:Gate", "Gate exit:Ball"}));
  EXPECT_NEAR(ball.Velocity().x, 5.f, 1e-3f) << "a trigger does not push";
}

TEST_F(PhysicsTriggersTest, ColliderOnAChildTellsItsOwnObjectAndTheBodysObject) {
  Object& coin = Place("Coin", {0.f, 0.f, 0.f});
  AddSphere(coin, 0.5f, true);
  Listen(coin);
  Object& car = Place("Car", {-4.f, 0.f, 0.f});
  auto& body = car.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  Listen(car);
  // The bumper has a collider but no body, so the collider belongs to the body on its parent, the
  // car.
  Object& bumper = Place("Bumper", {-4.f, 0.f, 0.f}, &car);
  AddBox(bumper, {0.5f, 0.5f, 0.5f});
  Listen(bumper);
  // The car's own pickup trigger, around its bumper: it meets other triggers, never its own body.
  Object& pickup = Place("Pickup", {-4.f, 0.f, 0.f}, &car);
  auto& pickupZone = AddBox(pickup, {1.f, 1.f, 1.f}, true);
  Listen(pickup);

  // One step at rest shows that the pickup zone and the bumper overlap without a notice, as both
  // hang on the same body.
  Steps(1);
  EXPECT_EQ(bumper.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);
  EXPECT_EQ(pickupZone.AttachedRigidbody(), &body);
  EXPECT_TRUE(Take().empty());

  body.SetVelocity({4.f, 0.f, 0.f});
  Steps(50);
  // The coin touches two colliders, the bumper's and the pickup's, and each touch tells three
  // objects: the collider's own, the car with the body, and the coin. That makes six notices, two
  // of them the same for the car. The coin hears the collider's object named, not the car.
  EXPECT_EQ(TakeSorted(), (Journal{"Bumper enter:Coin", "Car enter:Coin", "Car enter:Coin", "Coin enter:Bumper",
                                   "Coin enter:Pickup", "Pickup enter:Coin"}));

  // Moving the transform takes the whole car 6 units away from the coin in one go, so a single
  // step has to end both touches.
  car.GetTransform().SetPosition({0.f, 0.f, -6.f});
  Steps(1);
  EXPECT_EQ(TakeSorted(), (Journal{"Bumper exit:Coin", "Car exit:Coin", "Car exit:Coin", "Coin exit:Bumper",
                                   "Coin exit:Pickup", "Pickup exit:Coin"}));
}

TEST_F(PhysicsTriggersTest, SwitchingCollidersOffAndOnInsideATriggerLeavesAndEntersAgain) {
  Object& zone = Place("Zone", {0.f, 0.f, 0.f});
  auto& zoneBox = AddBox(zone, {4.f, 4.f, 4.f}, true);
  Listen(zone);
  Rigidbody& ball = Ball("Ball", {0.f, 0.f, 0.f}, false);
  Object& ballObject = ball.GetObject();
  auto& ballSphere = *ballObject.GetComponent<SphereCollider>();
  Listen(ballObject);
  Steps(1);
  ASSERT_EQ(TakeSorted(), (Journal{"Ball enter:Zone", "Zone enter:Ball"}));

  struct Case {
    const char* what;
    std::function<void()> off;
    std::function<void()> on;
    // What TakeSorted returns right after off, in sorted order.
    Journal leaving;  // at once, without a step
  };
  // The lambdas hold references to the test's locals, so they must not outlive it. Only the
  // deactivated ball misses its own exit, because an inactive object hears nothing. A disabled
  // collider leaves its object active, so both sides hear it.
  const std::vector<Case> cases = {
      {"ball object deactivated",
       [&] { ballObject.SetActive(false); },
       [&] { ballObject.SetActive(true); },
       {"Zone exit:Ball"}},
      {"ball collider disabled",
       [&] { ballSphere.SetEnabled(false); },
       [&] { ballSphere.SetEnabled(true); },
       {"Ball exit:Zone", "Zone exit:Ball"}},
      {"zone collider disabled",
       [&] { zoneBox.SetEnabled(false); },
       [&] { zoneBox.SetEnabled(true); },
       {"Ball exit:Zone", "Zone exit:Ball"}},
  };
  // Each case ends with the ball inside the zone again and an empty journal, which is the state
  // the next case starts from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.off();
    EXPECT_EQ(TakeSorted(), c.leaving);
    // The exits were already reported, so the steps that follow must not report them a second
    // time.
    Steps(3);
    EXPECT_TRUE(Take().empty());
    c.on();
    EXPECT_TRUE(Take().empty()) << "entering waits for the next step";
    Steps(1);
    EXPECT_EQ(TakeSorted(), (Journal{"Ball enter:Zone", "Zone enter:Ball"}));
    Steps(3);
    EXPECT_TRUE(Take().empty()) << "still inside: nothing more";
  }
}

// Switches a collider off as soon as its object hears an enter, like a pickup being collected.
class SwitchOff : public engine::Component {
 public:
  // The collider may sit on another object than this component: in the second round below the car
  // carries it and switches off the coin.
  explicit SwitchOff(Collider& target) : target_(target) {}

 protected:
  // This runs while the enter is still being handed out, so the touch ends before the other side
  // has necessarily heard that it began.
  void OnTriggerEnter(Collider& /*other*/) override { target_.SetEnabled(false); }

 private:
  Collider& target_;
};

TEST_F(PhysicsTriggersTest, AHandlerEndingATouchLeavesEverySideWithAnExitForEachEnter) {
  for (const bool onCoin : {true, false}) {
    SCOPED_TRACE(onCoin ? "the coin switches itself off" : "the car switches the coin off");
    Object& coin = Place("Coin", {0.f, 0.f, 0.f});
    auto& coinSphere = AddSphere(coin, 0.5f, true);
    Listen(coin);
    Rigidbody& car = Ball("Car", {-2.f, 0.f, 0.f}, false);
    Listen(car.GetObject());
    (onCoin ? coin : car.GetObject()).AddComponent<SwitchOff>(coinSphere);
    car.SetVelocity({5.f, 0.f, 0.f});
    Steps(30);
    EXPECT_FALSE(coinSphere.Enabled());
    const Journal journal = TakeSorted();
    // The other side may hear both enter and exit or neither, depending on whether its turn came
    // before the switch. An enter without an exit, or an exit without an enter, would break the
    // pairing that handlers count on.
    for (const std::string side : {"Coin", "Car"}) {
      const auto count = [&](const std::string& what) { return std::count(journal.begin(), journal.end(), what); };
      const std::string other = side == "Coin" ? "Car" : "Coin";
      EXPECT_EQ(count(side + " enter:" + other), count(side + " exit:" + other)) << side;
      EXPECT_LE(count(side + " enter:" + other), 1) << side;
    }
    const std::string switcher = onCoin ? "Coin enter:Car" : "Car enter:Coin";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), switcher), 1) << "the switching side heard it";
    // The next round reuses the names Coin and Car, so both objects go first and the notices of
    // their leaving are dropped.
    world().Destroy(coin);
    world().Destroy(car.GetObject());
    Steps(1);
    Take();
  }
}

TEST_F(PhysicsTriggersTest, DestroyedObjectsLeaveWithoutHearingAnything) {
  Object& zone = Place("Zone", {0.f, 0.f, 0.f});
  AddBox(zone, {4.f, 4.f, 4.f}, true);
  Listen(zone);
  Rigidbody& ball = Ball("Ball", {0.f, 0.f, 0.f}, false);
  Listen(ball.GetObject());
  // At x = 1.5 this ball is inside the zone, which reaches to x = 2, so it stays as a witness
  // after the first ball is gone.
  Rigidbody& other = Ball("Other", {1.5f, 0.f, 0.f}, false);
  Listen(other.GetObject());
  Steps(1);
  Take();

  world().Destroy(ball.GetObject());
  Steps(1);
  // Only the survivor is told. The zone and the other ball remain, hence two collision objects in
  // Bullet's world, and one after the zone goes as well.
  EXPECT_EQ(Take(), (Journal{"Zone exit:Ball"}));
  EXPECT_EQ(Physics().BulletWorld().getNumCollisionObjects(), 2);

  world().Destroy(zone);
  Steps(1);
  EXPECT_EQ(Take(), (Journal{"Other exit:Zone"}));
  Steps(10);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Physics().BulletWorld().getNumCollisionObjects(), 1);
}

TEST_F(PhysicsTriggersTest, StaticCollidersMeetNoStaticTrigger) {
  Object& zone = Place("Zone", {0.f, 0.f, 0.f});
  AddBox(zone, {4.f, 4.f, 4.f}, true);
  Listen(zone);
  Object& rock = Place("Rock", {0.f, 0.f, 0.f});
  AddBox(rock, glm::vec3(1.f));
  Listen(rock);
  Steps(5);
  EXPECT_TRUE(Take().empty()) << "at least one of the two needs a body";

  // Adding the body to a rock that already lies in the zone is enough for an enter at the next
  // step, without any movement.
  auto& body = rock.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  Steps(1);
  EXPECT_EQ(TakeSorted(), (Journal{"Rock enter:Zone", "Zone enter:Rock"})) << "a kinematic body counts";
}

// A zone's size and centre are read anew even when nothing about its transform moved.
TEST_F(PhysicsTriggersTest, AZoneThatGrowsOrShiftsOverABodyAtRestReportsIt) {
  struct Case {
    const char* what;
    void (*change)(BoxCollider&);
  };
  // The zone first spans -1 to 1 on x and the rock 2.5 to 3.5, so they are apart. Size 8 stretches
  // the zone to -4 to 4, and centre 3 moves it to 2 to 4, and either covers the rock.
  const Case cases[] = {
      {"grown", [](BoxCollider& zone) { zone.SetSize(glm::vec3(8.f)); }},
      {"shifted", [](BoxCollider& zone) { zone.SetCenter({3.f, 0.f, 0.f}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& zone = Place("Zone", {0.f, 0.f, 0.f});
    BoxCollider& box = AddBox(zone, glm::vec3(2.f), true);
    Listen(zone);
    Object& rock = Place("Rock", {3.f, 0.f, 0.f});
    AddBox(rock, glm::vec3(1.f));
    rock.AddComponent<Rigidbody>().SetKinematic(true);
    Steps(5);
    EXPECT_TRUE(Take().empty());

    c.change(box);
    Steps(1);
    // The rock does not listen, so the zone's notice is the only one in the journal.
    EXPECT_EQ(Take(), (Journal{"Zone enter:Rock"}));
    world().Destroy(zone);
    world().Destroy(rock);
    Steps(1);
    Take();
  }
}

}  // namespace
}  // namespace physics_testing
