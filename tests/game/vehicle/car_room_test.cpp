/*
 * Plays whole rooms with two or three phones and compares an owner's car with its copies on the
 * others. A look and a stance travel as events that the room keeps for later players, while
 * motion, inputs and lights come with the stream ticks. The tests separate the two by the order of
 * joining and by cutting off one client's stream. Saved preferences have to be written before a
 * car is spawned, and a copy has to be waited for before it is used.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "game/core/settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/wheel.h"
#include "game/vehicle/html_color.h"
#include "tests/game/vehicle/car_room_fixture.h"

namespace {

using vehicle_testing::CarRoomTest;

// The wheel is dereferenced without a check, so the car must have one at that position.
engine::vehicle::Wheel& WheelOf(game::CarManager& car, engine::vehicle::WheelPosition position) {
  return *car._controller->WheelAt(position);
}

TEST_F(CarRoomTest, AnotherPlayersCarShowsItsOwnersLookAndNicknameNeverThisPhones) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Prefs(1).SetString("Cobalt_carColor", "FF0000");
  // Bob saves another colour and number for the same car model. A copy that read the preferences
  // of the phone it is shown on would turn green and carry BOB001.
  Prefs(2).SetString("Cobalt_carColor", "00FF00");
  Prefs(2).SetString("Cobalt_car_nm_number", "BOB001");
  Join(1);
  Join(2);
  In(2, [] { return game::Settings::Instance()->Data.Quality = game::QualityTypes::High; });
  SpawnCar(1);
  SpawnCar(2, "Cobalt", {10, 0.6F, 0});
  // A copy can exist before its look has arrived, so the wait is for the nickname as well.
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr && CopyOf(1, 2)->nickname == "Alice"; }));
  // Gives a repeated look time to be logged again, which the counts of one below would reveal.
  Frames(30);

  game::CarManager& copy = *CopyOf(1, 2);
  EXPECT_FALSE(copy.IsOwnCar());
  EXPECT_TRUE(copy.InRoom());
  EXPECT_EQ(game::ToHtmlStringRGB(copy.CarData.color), "FF0000");
  EXPECT_EQ(copy.localNumber, OwnCar(1).localNumber);
  EXPECT_NE(copy.localNumber, "BOB001");
  EXPECT_EQ(copy._nickname->Text(), "Alice");
  EXPECT_EQ(World(2).GetLog().Count("[CarManager] Nick event -> Alice (actor 1)"), 1U) << "once per copy";
  EXPECT_EQ(World(1).GetLog().Count("[CarManager] Nick event"), 1U) << "only Bob's copy on Alice's phone";
  EXPECT_EQ(game::ToHtmlStringRGB(OwnCar(2).CarData.color), "00FF00");
  // On the minimap the own car is the big red point, the others smaller and coloured.
  const engine::render::SpriteRenderer& ownPoint = *OwnCar(2).CarData.mapPoint;
  const engine::render::SpriteRenderer& copyPoint = *copy.CarData.mapPoint;
  EXPECT_EQ(ownPoint.GetColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(ownPoint.GetTransform().LocalScale(), glm::vec3(10.F));
  EXPECT_NE(copyPoint.GetColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(copyPoint.GetTransform().LocalScale(), glm::vec3(7.F));
  // Every car tells the room it speaks the stance version.
  EXPECT_TRUE(OwnCar(1).StanceSyncAllowed());
  EXPECT_EQ(copy.GetObject().Name(), "Cobalt" + std::to_string(copy.View()->ViewId()));
  // Bob plays on high quality: 20 ticks and packets a second.
  EXPECT_EQ(Client(2).SerializationRate(), 20);
  EXPECT_EQ(Client(2).SendRate(), 20);
}

TEST_F(CarRoomTest, ACopyFollowsItsCarWithinAMetreAtThirtyMillisecondsLatency) {
  Service().SetDefaultConditions({30, 0, 0});
  AddPlayer("Alice");
  AddPlayer("Bob");
  Join(1);
  Join(2);
  game::CarManager& car = SpawnCar(1);
  SpawnCar(2, "Cobalt", {-20, 0.6F, 0});
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
  Frames(60);
  In(1, [&] { return car._controller->HoldInputs({.throttle = 1, .steer = 0.3F}, 6); });
  float worst = 0;
  for (int frame = 0; frame < 300; ++frame) {
    Frames();
    const float gap = glm::distance(car.GetTransform().Position(), CopyOf(1, 2)->GetTransform().Position());
    // The first 31 frames are left out, while the car pulls away and the copy catches up.
    if (frame > 30) worst = std::max(worst, gap);
  }
  // Without this a car that never moved would pass the distance check. At 20 m/s the 30 ms of
  // latency alone are worth 0.6 m, so staying within a metre means something.
  EXPECT_GT(car._controller->Speed(), 20.F) << "the car really drove";
  EXPECT_LT(worst, 1.F);
  EXPECT_FALSE(CopyOf(1, 2)->_controller->TakesPlayerInput()) << "the stream drives the copy";
}

TEST_F(CarRoomTest, ACopysWheelsShowTheOwnersSteeringAtTheEndOfTheFrame) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Join(1);
  Join(2);
  game::CarManager& car = SpawnCar(1);
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
  // Standing, wheels turned full lock: nothing of the copy's own physics turns its wheels.
  In(1, [&] { return car._controller->HoldInputs({.steer = 1}, 1e9); });
  Frames(120);
  // Finds the model of the front left wheel among the children, or null when there is none, which
  // is why both results are checked before use.
  const auto frontLeft = [](const game::CarManager& manager) {
    for (auto* wheel : manager.GetObject().GetComponentsInChildren<engine::vehicle::Wheel>()) {
      if (wheel->Position() == engine::vehicle::WheelPosition::FrontLeft) return wheel->Model();
    }
    return static_cast<engine::Object*>(nullptr);
  };
  engine::Object* own = frontLeft(car);
  engine::Object* copied = frontLeft(*CopyOf(1, 2));
  ASSERT_TRUE(own != nullptr && copied != nullptr);
  const glm::quat ownPose = own->GetTransform().LocalRotation();
  const glm::quat copiedPose = copied->GetTransform().LocalRotation();
  // The absolute dot product of two rotations is the cosine of half the angle between them, and
  // the sign is dropped because q and -q are the same rotation. Below 0.99 the wheel is turned by
  // more than about 16 degrees; above 0.999 the two wheels differ by less than about 5. The first
  // check is needed because two straight wheels would agree as well.
  EXPECT_LT(std::abs(glm::dot(ownPose, glm::quat(1, 0, 0, 0))), 0.99F) << "the wheel is turned";
  EXPECT_GT(std::abs(glm::dot(ownPose, copiedPose)), 0.999F);
}

TEST_F(CarRoomTest, ALaterPlayerGetsTheLookFromTheCacheWithoutAStreamTick) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Prefs(1).SetString("Cobalt_carColor", "FF0000");
  Prefs(1).SetString("Cobalt_car_nm_number", "ALICE1");
  Join(1);
  SpawnCar(1);
  // Alice's look goes out during these frames, before her stream is cut and before Bob joins, so
  // the room's cache is the only way it can reach him.
  Frames(10);
  // No tick of Alice's stream reaches anyone from now on; events still do.
  Service().SetConditions(Client(1), {0, 0, 100});
  Join(2);
  SpawnCar(2, "Cobalt", {10, 0.6F, 0});
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr && CopyOf(1, 2)->localNumber == "ALICE1"; }));
  Frames(5);
  EXPECT_EQ(game::ToHtmlStringRGB(CopyOf(1, 2)->CarData.color), "FF0000");
  EXPECT_EQ(CopyOf(1, 2)->nickname, "Alice");
  // Counts the matching materials, because the checks inside the loop would pass unseen if no name
  // matched.
  int painted = 0;
  for (const auto& material : CopyOf(1, 2)->CarData.meshes.front()->Materials()) {
    // Takes the main body paint and leaves out the second one, whose name also starts with "Body".
    if (material->Name().starts_with("Body") && material->Name().find("Body 2") == std::string::npos) {
      EXPECT_EQ(material->GetColor("_Color").r, 1.F);
      EXPECT_EQ(material->GetColor("_Color").g, 0.F);
      ++painted;
    }
  }
  EXPECT_EQ(painted, 1) << "the whole look applied, paint included";
}

TEST_F(CarRoomTest, ALaterPlayerGetsTheStanceFromTheCacheUntilTheCarLeaves) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  AddPlayer("Carol");
  Join(1);
  game::CarManager& car = SpawnCar(1);
  // Tuned before its first frame, which sends the stance. The handling store gives the front-left
  // camber and travel to both front wheels.
  WheelOf(car, engine::vehicle::WheelPosition::FrontLeft).ApplyAlignment(-3, 0, 0);
  WheelOf(car, engine::vehicle::WheelPosition::FrontLeft).SetRideHeight(0.15F, 0.5F);
  WheelOf(car, engine::vehicle::WheelPosition::FrontRight).ApplyAlignment(0, 2, 0.5F);
  WheelOf(car, engine::vehicle::WheelPosition::FrontRight).SetRideHeight(0.3F, 0.8F);
  Frames(5);
  // A later stance moves the wheel models only.
  In(1, [&] {
    // If the last stance counted, or if this one replaced the first in the cache, Bob's copy would
    // show -5.
    WheelOf(car, engine::vehicle::WheelPosition::FrontRight).ApplyAlignment(-5, 0, 0);
    car.SendStanceSnapshot();
  });
  Frames(5);
  Join(2);
  SpawnCar(2, "Cobalt", {10, 0.6F, 0});
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
  Frames(10);
  {
    // The expected wheel is a mixture: camber -3 and travel 0.15 come from the front left wheel,
    // while caster 2, toe 0.5 and spring target 0.8 are the front right wheel's own.
    engine::vehicle::Wheel& wheel = WheelOf(*CopyOf(1, 2), engine::vehicle::WheelPosition::FrontRight);
    EXPECT_FLOAT_EQ(wheel.Camber(), -3) << "the first stance in the cache is the one taken";
    EXPECT_FLOAT_EQ(wheel.Caster(), 2);
    EXPECT_FLOAT_EQ(wheel.Toe(), 0.5F);
    EXPECT_FLOAT_EQ(wheel.SuspensionDistance(), 0.15F);
    EXPECT_FLOAT_EQ(wheel.SpringTargetPosition(), 0.8F);
  }

  // Alice's car goes away while she stays: its snapshots leave the cache with it.
  In(1, [&] { car.GetObject().SetActive(false); });
  Frames(5);
  Join(3);
  SpawnCar(3, "Cobalt", {20, 0.6F, 0});
  ASSERT_TRUE(Until([&] { return CopyOf(1, 3) != nullptr; }));
  Frames(10);
  // Carol still gets a copy of the car, but no stance for it, so the camber stays at 0 instead of
  // -3 or -5.
  EXPECT_FLOAT_EQ(WheelOf(*CopyOf(1, 3), engine::vehicle::WheelPosition::FrontRight).Camber(), 0);

  // Alice leaves: her car goes from every phone.
  In(1, [&] { Client(1).LeaveRoom(); });
  // Counts the views Alice owns on both remaining phones. CopyOf would not do here, because it
  // starts from Alice's own car, and that car is leaving.
  auto aliceCars = [&] {
    int cars = 0;
    for (int player : {2, 3}) {
      for (services::NetworkView* view : Client(player).Views()) cars += view->OwnerActorNumber() == 1 ? 1 : 0;
    }
    return cars;
  };
  EXPECT_TRUE(Until([&] { return aliceCars() == 0; }));
  EXPECT_NE(CopyOf(2, 3), nullptr) << "Bob's car stays";
}

}  // namespace

namespace {

using vehicle_testing::CarRoomTest;

TEST_F(CarRoomTest, ADuelRoomIsTheModeDuelOrTwoSeatsWithoutAMode) {
  // A missing mode and an empty one both fall back to the number of seats. A mode that is set
  // decides alone: "duel" with 16 seats is a duel, "city" with 2 is not.
  const struct {
    const char* mode;  // null: no "gm"
    int maxPlayers;
    bool duel;
  } cases[] = {{"duel", 16, true}, {nullptr, 2, true}, {"", 2, true}, {"city", 2, false}, {nullptr, 16, false}};
  int room = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode != nullptr ? c.mode : "no gm") + " " + std::to_string(c.maxPlayers));
    // Each case starts without players, so Alice is player 1 again and brings no state from the
    // case before.
    RemovePlayers();
    AddPlayer("Alice");
    services::RoomOptions options;
    options.maxPlayers = c.maxPlayers;
    if (c.mode != nullptr) options.customRoomProperties["gm"] = c.mode;
    // A new room name for each case makes sure the room is created with these options and not
    // joined with those of an earlier case.
    Join(1, options, "room" + std::to_string(++room));
    game::CarManager& car = SpawnCar(1);
    Frames(3);
    EXPECT_EQ(car.IsDuelRoom(), c.duel);
    // In a duel the driver shifts gears, so the automatic gearbox is off there.
    EXPECT_EQ(car._controller->AutomaticGear(), !c.duel);
    In(1, [&] {
      // The car is turned by 40 degrees and given one frame. In a duel it is turned back to 0;
      // elsewhere it keeps the angle.
      car.GetTransform().SetEulerAngles({0, 40, 0});
      return 0;
    });
    Frames(1);
    EXPECT_EQ(std::abs(car.GetTransform().EulerAngles().y) < 0.01F, c.duel) << "the duel car faces the track";

    // A car the room did not make is offline, whatever room the phone is in.
    engine::Object* offline = In(1, [&] {
      // Made from the resources and not through the client, so the room does not know this car. It
      // counts as the player's own and, even in a duel room, as not in a duel.
      return World(1).GetResources().Instantiate("Cars/Cobalt", {30, 0.6F, 0}, glm::quat(1, 0, 0, 0));
    });
    Frames(1);
    game::CarManager& other = *offline->GetComponent<game::CarManager>();
    EXPECT_FALSE(other.InRoom());
    EXPECT_TRUE(other.IsOwnCar());
    EXPECT_FALSE(other.IsDuelRoom());
  }
}

TEST_F(CarRoomTest, LightsExtraLightAndHornReachTheCopyFromTheStreamAndTheOwnerKeepsItsOwn) {
  Service().SetDefaultConditions({50, 0, 0});
  AddPlayer("Alice");
  AddPlayer("Bob");
  Join(1);
  Join(2);
  SpawnCar(2, "Cobalt", {10, 0.6F, 0});
  Frames(5);
  game::CarManager& car = SpawnCar(1);
  Frames(2);
  // Switched after the car's first look went out: the echo of that event must not switch it back.
  In(1, [&] {
    car.ChangeLightStatus(true);
    car.CarData.FlashlightStatus = 1;
    car.CarData.HonkStatus = 1;
    return 0;
  });
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
  // Long enough for Alice's first look to come back to her: the way to the room and back takes a
  // small part of these frames at 50 ms latency. The owner's values are checked first for that
  // reason.
  Frames(60);
  EXPECT_EQ(car.CarData.FlashlightStatus, 1);
  EXPECT_EQ(car.CarData.HonkStatus, 1);
  game::CarManager& copy = *CopyOf(1, 2);
  EXPECT_EQ(copy.CarData.LightStatus, 1);
  EXPECT_EQ(copy.CarData.FlashlightStatus, 1);
  EXPECT_EQ(copy.CarData.HonkStatus, 1);
  // The status alone could be right while the lamp stays dark, so the light object is checked too.
  EXPECT_TRUE(copy._frontLight->ActiveSelf());

  In(1, [&] {
    car.ChangeLightStatus(false);
    return 0;
  });
  // The stream has to carry the switch-off as well as the switch-on, and half a second leaves room
  // for latency and several ticks.
  Frames(30);
  EXPECT_FALSE(copy._frontLight->ActiveSelf()) << "a later tick switches it off again";
}

TEST_F(CarRoomTest, ABoostingCarShowsItsFlameOnTheOtherPhones) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Join(1);
  Join(2);
  game::CarManager& car = SpawnCar(1);
  SpawnCar(2, "Cobalt", {10, 0.6F, 0});
  ASSERT_TRUE(Until([&] { return CopyOf(1, 2) != nullptr; }));
  Frames(30);
  // The flame has to be off before the boost; otherwise the wait below would succeed at once and
  // prove nothing.
  EXPECT_FALSE(CopyOf(1, 2)->_nosFx->ActiveSelf());
  In(1, [&] { return car._controller->HoldInputs({.throttle = 1, .boost = 1}, 3); });
  // Waits for the flame instead of checking after a fixed time, since the boost first has to
  // travel to Bob with a tick.
  EXPECT_TRUE(Until([&] { return CopyOf(1, 2)->_nosFx->ActiveSelf(); }, 120));
}

}  // namespace
