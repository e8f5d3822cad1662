/*
 * Checks what a player's phone does with room events and stream ticks about somebody else's car.
 * Alice owns the car, Bob's phone holds the copy, and the tests look at that copy. Events go
 * through the room with Raise, while the stream tests hand their ticks straight to the copy's
 * CarNetworkSync. SetUp must have produced the copy before anything is sent, and Silence keeps
 * Alice's real ticks from overwriting what a test sends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/text_label.h"
#include "engine/vehicle/wheel.h"
#include "game/vehicle/car_network_sync.h"
#include "services/realtime/room_stream.h"
#include "tests/game/vehicle/car_room_fixture.h"

namespace {

using engine::vehicle::WheelPosition;
using services::RoomArray;
using vehicle_testing::CarRoomTest;

float CamberOf(game::CarManager& car, WheelPosition position) { return car._controller->WheelAt(position)->Camber(); }

// Slot, camber, caster, toe, travel, spring target, model rotation x, y, z, w, height.
void AddStanceEntry(RoomArray& items, int slot, float camber) {
  // One wheel takes eleven items. After the view id and the wheel count, a stance for two wheels
  // therefore has 2 + 2 * 11 = 24 items. In the tests slot 1 is the front right wheel and slot 3
  // the rear right one. The rotation has w last here, unlike the glm::quat constructor.
  items.insert(items.end(), {slot, camber, 0.F, 0.F, 0.2F, 0.5F, 0.F, 0.F, 0.F, 1.F, 0.F});
}

class CarEventsTest : public CarRoomTest {
 protected:
  // Alice's car never sends its own snapshots, so each test's events are the first its copy gets.
  void SetUp() override {
    // Players are numbered from 1 in the order they are added. Joining in the same order makes Bob
    // actor 2, the number the log check below expects.
    AddPlayer("Alice");
    AddPlayer("Bob");
    Join(1);
    Join(2);
    SpawnCar(1, "Cobalt", {0, 0.6F, 0}, false);
    SpawnCar(2, "Cobalt", {10, 0.6F, 0});
    // Copy() dereferences the result of CopyOf without a check, so no test may start before the
    // copy has arrived.
    ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
    Frames(10);
  }
  game::CarManager& Copy() { return *CopyOf(1, 2); }
  // Alice's own ticks stop reaching Bob, so only what a test sends shapes the copy.
  void Silence() { Service().SetConditions(Client(1), {0, 0, 100}); }
};

TEST_F(CarEventsTest, OnlyTheOwnerOfACarMaySendItsEvents) {
  const int view = ViewIdOf(1);
  RoomArray stance{view, 1};
  AddStanceEntry(stance, 1, -6);
  const struct {
    int code;
    RoomArray content;
  } cases[] = {
      {66, stance},
      {67, {view, "HACK_1_USA_FF0000_0.50_0.00_000000_1.00_0.00_0_0_0_0_000000_0_0_0_0_0_Mallory"}},
      {68, {view, true}},
  };
  const std::string number = Copy().localNumber;
  for (const auto& c : cases) {
    // Bob sends contents that name Alice's car correctly, so the sender is the only ground for
    // refusing them.
    Raise(2, c.code, c.content);
    Frames(5);
    EXPECT_TRUE(Logged(2, "[CarManager] Ignored event " + std::to_string(c.code) +
                              " from actor 2: only its owner may send it"))
        << c.code;
  }
  // The refused stance asked for -6, so a camber still at 0 shows that none of it was applied.
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::FrontRight), 0);
  EXPECT_EQ(Copy().localNumber, number);
  EXPECT_NE(Copy().nickname, "Mallory");
}

TEST_F(CarEventsTest, AStanceIsReadWithinItsContentAndTakenFromTheFirstEventOnly) {
  const int view = ViewIdOf(1);
  RoomArray first{view, 4};  // says four wheels, carries two
  AddStanceEntry(first, 1, -2);
  AddStanceEntry(first, 3, -4);
  Raise(1, 66, first);
  // Four wheels would need 2 + 4 * 11 = 46 items and only 24 are there, so the reader has to stop
  // at the end of the content instead of trusting the count.
  Frames(5);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::FrontRight), -2);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::RearRight), -4);

  RoomArray second{view, 1};
  AddStanceEntry(second, 1, -7);
  Raise(1, 66, second);
  Frames(5);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::FrontRight), -2) << "alignment comes from the first stance";
}

TEST_F(CarEventsTest, ABrokenStanceEntryIsDroppedAndTheRestTaken) {
  const int view = ViewIdOf(1);
  RoomArray stance{view, 2};
  // The NaN spoils only its own entry. The reader still has to step over all eleven items to find
  // the entry for slot 3.
  AddStanceEntry(stance, 1, std::nanf(""));
  AddStanceEntry(stance, 3, -4);
  Raise(1, 66, stance);
  Frames(5);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::FrontRight), 0);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::RearRight), -4);
}

TEST_F(CarEventsTest, EventsForOtherCarsOrWithoutAnArrayChangeNothing) {
  const int view = ViewIdOf(1);
  // Well formed and sent by the owner, but the id is not that of Alice's car, so her copy has to
  // leave it alone.
  RoomArray other{view + 1, 1};
  AddStanceEntry(other, 1, -6);
  Raise(1, 66, other);
  Raise(1, 67, {view});
  Raise(1, 67, {view, ""});
  // Raise takes only arrays, so this content, a bare number, is sent through the client directly.
  In(1, [&] { return Client(1).RaiseEvent(66, services::RoomValue(-6.F), {services::ReceiverGroup::All}); });
  Raise(1, 68, {view, true});  // a car without a tow lift
  Frames(5);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::FrontRight), 0);
  // The sender is the owner in each case, so the ownership warning must not appear.
  EXPECT_FALSE(Logged(2, "Ignored event"));
}

TEST_F(CarEventsTest, AnAppearanceEventGivesTheCopyTheOwnersLookWithASafeLabel) {
  Silence();
  // Ticks already on their way land first; a later one would bring back the real look.
  Frames(5);
  Raise(1, 67, {ViewIdOf(1), "Z9_01_UZ_0000FF_0.50_0.00_000000_1.00_0.00_0_0_0_0_000000_0_0_0_0_0_Alice<b>"});
  Frames(5);
  EXPECT_EQ(Copy().localNumber, "Z9");
  EXPECT_EQ(Copy().nickname, "Alice<b>");
  // Only the label is changed: a zero-width space after the bracket keeps it from being read as a
  // tag, while the stored nickname stays as sent. The literal is split because a "b" straight
  // after \x8B would count as another hex digit.
  EXPECT_EQ(Copy()._nickname->Text(), "Alice<\xE2\x80\x8B" "b>") << "no rich text from another player";
}

// ---- The stream -------------------------------------------------------------------------------

class CarStreamTest : public CarEventsTest {
 protected:
  game::CarNetworkSync& Sync() { return *Copy().GetObject().GetComponent<game::CarNetworkSync>(); }
  // Goes past the room, so the tick arrives at once and exactly as written.
  void Feed(const RoomArray& items) {
    In(2, [&] {
      services::RoomStream stream(items, 1, 0);
      Sync().OnSerializeView(stream);
      return 0;
    });
  }
  // The short form has four items: look, position, rotation, velocity. The look is the one the
  // owner really has, so such a tick changes only the motion.
  RoomArray ShortTick(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.F)) {
    return {OwnCar(1).GetStingToSend(), position, glm::quat(1, 0, 0, 0), velocity};
  }
  // Only Bob's world moves on; Alice's stands still meanwhile.
  void StepBob(int frames) {
    for (int i = 0; i < frames; ++i) World(2).Step(kFrame);
  }
};

TEST_F(CarStreamTest, ACopyEasesTowardANearTickAndSnapsToAFarOne) {
  Silence();
  Frames(10);
  const glm::vec3 start = Copy().GetTransform().Position();
  Feed(ShortTick(start + glm::vec3(14.9F, 0, 0)));
  StepBob(2);
  const float eased = Copy().GetTransform().Position().x - start.x;
  // One physics step covers 1.49 m of the 14.9 m, and a second adds a tenth of the remaining 13.41
  // m, 2.83 m together. Both results lie within these bounds, and a snap does not.
  EXPECT_GT(eased, 1.2F);
  EXPECT_LT(eased, 3.F) << "a tenth of the way per physics step";

  const glm::vec3 from = Copy().GetTransform().Position();
  // Measured from where the copy stands now, so the gap is 15 m, the distance at which it snaps.
  Feed(ShortTick(from + glm::vec3(15.F, 0, 0)));
  StepBob(2);
  EXPECT_NEAR(Copy().GetTransform().Position().x, from.x + 15.F, 0.3F);
}

TEST_F(CarStreamTest, ACopyKeepsGoingAlongTheReceivedVelocityForHalfASecondOnly) {
  Silence();
  Frames(10);
  const glm::vec3 start = Copy().GetTransform().Position();
  Feed(ShortTick(start, {10, 0, 0}));
  StepBob(120);
  // The 120 frames last two seconds, 20 m at this speed. Half a second of it is about 5 m.
  const float travelled = Copy().GetTransform().Position().x - start.x;
  EXPECT_GT(travelled, 4.F) << "it moved along the velocity";
  EXPECT_LT(travelled, 10.F) << "not 20 m: the guess ends 0.5 s after the tick";
}

TEST_F(CarStreamTest, ATickWithABadNumberOrTypeIsDroppedWhole) {
  Silence();
  Frames(10);
  const glm::vec3 before = Sync().Received().position;
  const std::string look = "Q1_01_UZ_0000FF_0.50_0.00_000000_1.00_0.00_0_0_0_0_000000_0_0_0_0_0_Eve";
  // Each tick has one bad item among good ones: a NaN position, a rotation of length zero, a
  // number for the position, a number for the look.
  const RoomArray ticks[] = {
      {look, glm::vec3(std::nanf(""), 0, 0), glm::quat(1, 0, 0, 0), glm::vec3(0.F)},
      {look, glm::vec3(1, 0, 0), glm::quat(0, 0, 0, 0), glm::vec3(0.F)},
      {look, 3, glm::quat(1, 0, 0, 0), glm::vec3(0.F)},
      {5, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0), glm::vec3(0.F)},
  };
  for (const RoomArray& tick : ticks) Feed(tick);
  EXPECT_EQ(Sync().Received().position, before);
  EXPECT_NE(Copy().localNumber, "Q1") << "a dropped tick brings no look either";
}

TEST_F(CarStreamTest, AFullTickDrivesTheCopysInputsAndLights) {
  Silence();
  Frames(10);
  const glm::vec3 at = Copy().GetTransform().Position();
  RoomArray full{OwnCar(1).GetStingToSend(), "0.5", 0.25F, -0.5F, "oops", 0.F, 0.F, 0, 1, false, false, 1.F, true,
                 true, false, 2, at, glm::quat(1, 0, 0, 0), glm::vec3(0.F), 0.21F, 0.22F, -1.F, -2.F};
  // The items are read by position, so one too many or too few would shift those after it. Counted
  // from 0, items 1 to 4 are throttle, brake, steering and handbrake, 16 to 18 the motion, and 21
  // and 22 the front and rear camber.
  ASSERT_EQ(full.size(), 23U);
  Feed(full);
  StepBob(3);
  const engine::vehicle::CarController& car = *Copy()._controller;
  EXPECT_FLOAT_EQ(car.Throttle(), 0.5F) << "text with a point";
  EXPECT_FLOAT_EQ(car.Brake(), 0.25F);
  EXPECT_FLOAT_EQ(car.Steer(), -0.5F);
  EXPECT_FLOAT_EQ(car.Handbrake(), 0) << "what does not parse is 0";
  EXPECT_TRUE(car.LowBeam());
  EXPECT_EQ(car.Indicator(), engine::vehicle::IndicatorMode::Left);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::FrontLeft), -1);
  EXPECT_FLOAT_EQ(CamberOf(Copy(), WheelPosition::RearLeft), -2);
  EXPECT_FLOAT_EQ(car.WheelAt(WheelPosition::FrontLeft)->SuspensionDistance(), 0.21F);

  // Exactly ten items is still a short tick.
  RoomArray ten = ShortTick(at + glm::vec3(1, 0, 0));
  // Items 4 to 9 are filled with zeros. The position must still be read from item 1, where a full
  // tick has the throttle.
  ten.resize(10, services::RoomValue(0));
  Feed(ten);
  EXPECT_EQ(Sync().Received().position, at + glm::vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(Sync().Received().gasInput, 0.5F) << "a short tick keeps the last inputs";
}

}  // namespace
