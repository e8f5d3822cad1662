/*
 * Tries out the props of the online world one by one: the speed trap, teleporter, knocked-over
 * props, sliding wall and its button, traffic light, barrier and turning sign. WorldPropsTest
 * supplies trigger boxes and floating crates; a test places a prop, steps frames or seconds, then
 * reads positions, labels, the log or stored preferences. Parameterised suites repeat a check over
 * speeds, layers or frame rates.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "game/online/world/moving_wall.h"
#include "game/online/world/return_if_physically_moved.h"
#include "game/online/world/simple_props.h"
#include "game/online/world/speed_check_trigger.h"
#include "tests/game/online/pickup_fixture.h"

namespace {

using game::SpeedCheckTrigger;

class WorldPropsTest : public online_testing::PickupTest {
 protected:
  engine::Object& Trigger(const std::string& name, const glm::vec3& position, const glm::vec3& size = {8, 4, 8}) {
    engine::Object& object = world().CreateObject(name);
    object.GetTransform().SetPosition(position);
    auto& box = object.AddComponent<engine::physics::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(size);
    return object;
  }
  // A floating crate: no gravity, so it stays where it is put.
  engine::Object& Crate(const std::string& name, const glm::vec3& position, int layer = 0) {
    engine::Object& object = world().CreateObject(name);
    object.SetLayer(layer);
    object.GetTransform().SetPosition(position);
    object.AddComponent<engine::physics::BoxCollider>();
    object.AddComponent<engine::physics::Rigidbody>().SetUseGravity(false);
    return object;
  }
};

struct RoundingCase {
  float kmh;
  float shown;
  bool counts;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the case in its
// output.
void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.kmh << " km/h"; }

class SpeedRoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(SpeedRoundingTest, TheReadingIsTenthsInSinglePrecision) {
  const RoundingCase& c = GetParam();
  // The trap works from metres per second, hence the division by 3.6. The 100 km/h mark is
  // compared with the rounded reading: 99.95 becomes 100.0 and counts, while 99.94 becomes 99.9
  // and does not.
  const float reading = SpeedCheckTrigger::RoundedKmh(c.kmh / 3.6F);
  EXPECT_FLOAT_EQ(reading, c.shown) << c.kmh;
  EXPECT_EQ(reading >= 100.F, c.counts) << c.kmh;
}

INSTANTIATE_TEST_SUITE_P(Readings, SpeedRoundingTest,
                         ::testing::Values(RoundingCase{99.95F, 100.F, true}, RoundingCase{99.94F, 99.9F, false},
                                           RoundingCase{100.F, 100.F, true}, RoundingCase{123.44F, 123.4F, true},
                                           RoundingCase{0.F, 0.F, false}));

TEST_F(WorldPropsTest, TheSpeedTrapKeepsTheBestOfTheOwnCarAndShowsItForThreeSeconds) {
  engine::Object& label = world().CreateObject("SpeedLabel");
  // The trap is given no reference to the label; the tag is the only link between them.
  label.SetTag(SpeedCheckTrigger::SpeedTextTag);
  auto& text = label.AddComponent<engine::ui::TextLabel>();
  Trigger("Trap", {0, 1, 30}).AddComponent<SpeedCheckTrigger>();
  engine::Object& car = DropCar({0, 1, 30});
  car.GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 40});  // 144 km/h
  Frames(2);
  const float best = storage().Prefs().GetFloat("BestSpeed", 0);
  // The tolerance leaves room for the car's speed to change a little during the two frames.
  EXPECT_NEAR(best, 144, 2);
  EXPECT_TRUE(world().GetLog().Contains("New record: "));
  EXPECT_TRUE(text.Text().starts_with("New record: ")) << text.Text();
  EXPECT_TRUE(text.Text().ends_with(" km/h")) << text.Text();
  Seconds(3.1);
  EXPECT_EQ(text.Text(), "");
  Restart(false);
  EXPECT_FLOAT_EQ(storage().Prefs().GetFloat("BestSpeed", 0), best) << "saved at once";
}

TEST_F(WorldPropsTest, AnotherCarAtTheTrapCountsForNothing) {
  Trigger("Trap", {0, 1, 30}).AddComponent<SpeedCheckTrigger>();
  // The false argument makes this a car that is not the player's own. It passes at the same 144
  // km/h as in the test above, so speed cannot be why nothing is recorded.
  DropCar({0, 1, 30}, false).GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 40});
  Frames(2);
  EXPECT_FALSE(storage().Prefs().HasKey("BestSpeed"));
  EXPECT_FALSE(world().GetLog().Contains("New record: "));
}

TEST_F(WorldPropsTest, ANewReadingKeepsItsFullThreeSeconds) {
  engine::Object& label = world().CreateObject("SpeedLabel");
  label.SetTag(SpeedCheckTrigger::SpeedTextTag);
  auto& text = label.AddComponent<engine::ui::TextLabel>();
  Trigger("Trap", {0, 1, 30}).AddComponent<SpeedCheckTrigger>();
  engine::Object& first = DropCar({0, 1, 30});
  first.GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 40});
  Frames(2);
  // Removed so that only the second car is in the trap when the next reading is taken.
  world().Destroy(first);
  Seconds(2);
  engine::Object& second = DropCar({0, 1, 30});
  // 35 m/s is 126 km/h, slower than the first pass, so a reading that sets no record must restart
  // the timer too.
  second.GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 35});
  Frames(2);
  const std::string shown = text.Text();
  EXPECT_TRUE(shown.ends_with(" km/h")) << shown;
  // About four seconds after the first pass and two after the second. The first timer would have
  // run out at three seconds, whereas the second lasts until about five.
  Seconds(2);
  EXPECT_EQ(text.Text(), shown) << "the first pass's timer no longer clears the second reading";
  Seconds(1.1);
  EXPECT_EQ(text.Text(), "");
}

struct TeleportCase {
  const char* what;
  int layer;
  bool moves;
};

void PrintTo(const TeleportCase& c, std::ostream* out) { *out << c.what; }

class TeleportTest : public WorldPropsTest, public ::testing::WithParamInterface<TeleportCase> {};

TEST_P(TeleportTest, OnlyThePlayerLayersAreSentToTheDestination) {
  const TeleportCase& c = GetParam();
  engine::Object& destination = world().CreateObject("Destination");
  destination.GetTransform().SetPosition({100, 5, 0});
  auto& teleport = Trigger("Teleport", {0, 1, 0}).AddComponent<game::Teleport>();
  teleport.teleportDestination = destination;
  // The mask has only bit 3 set. A crate on layer 3 matches it, and one on layer 4 does not.
  teleport.playerLayer = engine::physics::LayerMask{1} << 3;
  engine::Object& crate = Crate("Crate", {0, 1, 0}, c.layer);
  crate.GetComponent<engine::physics::Rigidbody>()->SetVelocity({0, 0, 5});
  Frames(3);
  EXPECT_EQ(world().GetLog().Contains("Teleport"), c.moves);
  const glm::vec3 at = crate.GetTransform().Position();
  EXPECT_EQ(glm::distance(at, glm::vec3(100, 5, 0)) < 0.1F, c.moves) << at.x << " " << at.z;
  if (c.moves) {
    // The crate entered at 5 m/s, so a speed near zero shows that the teleport also stops the
    // body. Otherwise it would drift off from the destination.
    EXPECT_NEAR(glm::length(crate.GetComponent<engine::physics::Rigidbody>()->Velocity()), 0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Layers, TeleportTest,
                         ::testing::Values(TeleportCase{"on a player layer", 3, true},
                                           TeleportCase{"on another layer", 4, false}));

class PropReturnTest : public WorldPropsTest, public ::testing::WithParamInterface<int> {};

TEST_P(PropReturnTest, AKnockedPropIsBackFiveSecondsAfterItWasFirstSeenMoved) {
  // The parameter is a frame rate, so 50 gives steps of 0.02 s. The delay must come out the same
  // at each rate.
  const double frame = 1.0 / GetParam();
  engine::Object& cone = Crate("Cone", {0, 1, 0});
  auto& prop = cone.AddComponent<game::ReturnIfPhysicallyMoved>();
  world().StepSeconds(0.5, frame);
  // Knocked, and still sliding for a while.
  auto* body = cone.GetComponent<engine::physics::Rigidbody>();
  body->SetPosition({0, 1, 2});
  // Without gravity the crate keeps sliding, so the five seconds must run from the first sighting.
  // A delay restarted by further movement would not have it back by 5.1 s.
  body->SetVelocity({0, 0, 1});
  world().StepSeconds(4.9, frame);
  EXPECT_GT(cone.GetTransform().Position().z, 2.F) << "still out after 4.9 s";
  world().StepSeconds(0.2, frame);
  EXPECT_NEAR(glm::distance(cone.GetTransform().Position(), prop.startPosition), 0, 1e-3) << "back by 5.1 s";
  // A sleeping body has come to rest, so the knock's leftover speed cannot carry the prop away
  // again.
  EXPECT_TRUE(body->IsSleeping());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PropReturnTest, ::testing::Values(50, 60, 30));

TEST_F(WorldPropsTest, APropNeverDisplacedIsNeverMoved) {
  engine::Object& cone = Crate("Cone", {0, 1, 0});
  cone.AddComponent<game::ReturnIfPhysicallyMoved>();
  // Longer than the five-second delay, so a return started by mistake would have happened by now.
  Seconds(6);
  EXPECT_NEAR(cone.GetTransform().Position().z, 0, 1e-4);
}

TEST_F(WorldPropsTest, TheWallSlidesToItsHeightAndAToggleWhileMovingIsLost) {
  engine::Object& wallObject = world().CreateObject("Wall");
  wallObject.GetTransform().SetPosition({0, 2, 0});
  game::MovingWall* made = nullptr;
  {
    // The height and duration are set before the batch ends, so the component starts with these
    // values and not its defaults.
    const engine::World::ConstructionBatch batch(world());  // as a scene sets its fields
    made = &wallObject.AddComponent<game::MovingWall>();
    made->riseHeight = -3;
    made->moveDuration = 1;
  }
  game::MovingWall& wall = *made;
  // The wall starts at 2 and riseHeight is -3, so the target is -1. Halfway through the one-second
  // move it stands at 0.5.
  wall.ToggleWall();
  Seconds(0.5);
  EXPECT_NEAR(wallObject.GetTransform().Position().y, 0.5F, 0.05F);
  // Falls in mid-move and must be dropped, not queued: the wall still ends at -1 and counts as
  // raised, although it went down. Only the toggle after the move brings it back to 2.
  wall.ToggleWall();
  Seconds(0.6);
  EXPECT_FLOAT_EQ(wallObject.GetTransform().Position().y, -1.F) << "exactly at the target";
  EXPECT_TRUE(wall.isRaised);
  wall.ToggleWall();
  Seconds(1.1);
  EXPECT_FLOAT_EQ(wallObject.GetTransform().Position().y, 2.F);
}

TEST_F(WorldPropsTest, TheButtonAnswersOnlyToTheObjectHoldingIt) {
  engine::Object& wallObject = world().CreateObject("Wall");
  auto& wall = wallObject.AddComponent<game::MovingWall>();
  auto& button = Trigger("Button", {0, 1, 0}).AddComponent<game::ArenaButton>();
  button.wall = &wall;
  engine::Object& first = Crate("First", {0, 1, 0});
  Frames(2);
  EXPECT_TRUE(wall.isRaised);
  EXPECT_EQ(button.currentActivator.Get(), &first);
  // Gives the wall time to finish. A toggle during a move is lost, which would hide a wrong
  // reaction to the second crate.
  Seconds(1.1);
  Crate("Second", {0, 1, 1});
  Frames(2);
  EXPECT_TRUE(wall.isRaised) << "a second object does nothing while the first holds the button";
  // Far outside the trigger's 8-unit box. The second crate is still inside, yet the button becomes
  // free and is not handed over to it.
  first.GetComponent<engine::physics::Rigidbody>()->SetPosition({50, 1, 0});
  Frames(2);
  EXPECT_EQ(button.currentActivator.Get(), nullptr);
}

TEST_F(WorldPropsTest, TheTrafficLightGoesRedYellowGreenYellow) {
  auto& light = world().CreateObject("TrafficLight").AddComponent<game::StarcLight>();
  light.Red = world().CreateObject("Red");
  light.Yellow = world().CreateObject("Yellow");
  light.Green = world().CreateObject("Green");
  // Joins the names of all lit lamps, so two lamps on together, or none, fail the comparison as
  // well.
  auto lit = [&] {
    std::string on;
    for (auto* lamp : {&light.Red, &light.Yellow, &light.Green}) {
      if ((*lamp)->ActiveSelf()) on += (*lamp)->Name();
    }
    return on;
  };
  // The samples lie 8, 1, 8 and 1 s apart: long red and green phases with a short yellow between
  // them, and red again by 18.5 s.
  const std::vector<std::pair<double, std::string>> timeline{
      {0.5, "Red"}, {8.5, "Yellow"}, {9.5, "Green"}, {17.5, "Yellow"}, {18.5, "Red"}};
  double now = 0;
  for (const auto& [at, expected] : timeline) {
    // Seconds takes a duration, so the time already stepped is subtracted.
    Seconds(at - now);
    now = at;
    EXPECT_EQ(lit(), expected) << "at " << at << " s";
  }
}

TEST_F(WorldPropsTest, TheBarrierSwingsAndTheSignTurns) {
  engine::Object& barrier = world().CreateObject("Barrier");
  barrier.AddComponent<game::SwingRotationX>();
  engine::Object& sign = world().CreateObject("Sign");
  sign.AddComponent<game::RotateAroundY>();
  Seconds(0.25);
  EXPECT_NEAR(barrier.GetTransform().LocalEulerAngles().x, 5, 0.3);
  Seconds(0.75);
  // One second has passed in all, so the sign has turned 60 degrees. The quaternion's angle has no
  // sign here, so the direction of turning is not checked.
  EXPECT_NEAR(glm::degrees(glm::angle(sign.GetTransform().Rotation())), 60, 1.5);
}

}  // namespace
