/*
 * Runs one or two simulated phones through a shared online room and checks what each sees of the
 * cars, the scene and the room's stored properties. A test adds its players first, which numbers
 * them from 1, then sends each into a room, and from then on acts through the pause panel, the
 * device settings or the scene's manager. What one phone does reaches the other with a delay, so
 * checks across phones poll with Until, while effects on the acting phone are often checked at
 * once. The two parameterised suites at the end cover how a car's template name is chosen and how
 * a room's mode is worked out.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <ostream>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "engine/vehicle/chase_camera.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/vehicle_customization.h"
#include "tests/game/online/owr_scene_fixture.h"

namespace {

using online_testing::OnlineSceneTest;

class OwrRoomTest : public OnlineSceneTest {
 protected:
  bool Click(int player, const std::string& path) { return engine::ui::UiDriver(World(player)).Click(path).ok; }
  // A car template that cannot be built: every creation of it throws.
  void BreakCar(int player, const std::string& name) {
    World(player).GetResources().Register("Cars/" + name, [](engine::World&) -> engine::Object& {
      throw std::runtime_error("the body is missing");
    });
    // The preference holds the bare name, while the resource is registered with the "Cars/"
    // prefix, so "Broken" is later asked for as 'Cars/Broken'.
    Prefs(player).SetString("selectedCar", name);
  }
  // Needs a player who has a car at that moment, since the car pointer is used without a check.
  int ViewIdOf(int player) { return Car(player)->GetObject().GetComponent<services::NetworkView>()->ViewId(); }
};

TEST_F(OwrRoomTest, EachPlayerDrivesTheirOwnCarAndSeesTheOthers) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kCity);
  Enter(2, kCity);
  // Enter waits for a player's own car only. The copy on the other phone comes later, so both
  // directions are awaited before anything is compared.
  ASSERT_TRUE(Until([&] { return CopiesOf(1, 2) == 1 && CopiesOf(2, 1) == 1; }));
  for (int player : {1, 2}) {
    engine::vehicle::CarController& car = *Car(player);
    EXPECT_TRUE(car.CanControl());
    EXPECT_FALSE(car.LowBeam());
    EXPECT_FALSE(car.HighBeam());
    EXPECT_EQ(engine::vehicle::VehicleManager::ActivePlayerCamera(World(player))->Target(), &car);
    EXPECT_TRUE(car.GetObject().GetComponent<services::NetworkView>()->IsMine());
    EXPECT_TRUE(Manager(player).IsHeartbeatRunning());
    EXPECT_TRUE(Logged(player, "No vehicle found. Spawning manually."));
  }
  // Alice entered first and is the master. The heartbeat runs on both phones, the watchdog on hers
  // alone.
  EXPECT_TRUE(Manager(1).IsWatchdogRunning()) << "the master watches";
  EXPECT_FALSE(Manager(2).IsWatchdogRunning());
}

TEST_F(OwrRoomTest, ExitLeavesTheRoomAndTheCurtainBringsTheGarageWhileTheOthersLoseTheCar) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kCity);
  Enter(2, kCity);
  ASSERT_TRUE(Until([&] { return CopiesOf(1, 2) == 1; }));
  // LogCount covers the whole log, and entering the city has already added to it, so the later
  // check compares against this starting number.
  const std::size_t entries = LogCount(1, "OnEnterScene");

  ASSERT_TRUE(PressInPause(1, "ExitButton"));
  // The count of scene entries below rises by exactly one, which shows that two presses do not
  // load the garage twice.
  ASSERT_TRUE(PressInPause(1, "ExitButton")) << "a second press changes nothing";
  // No wait here: the client is out of the room by the time the presses return, whereas the garage
  // scene only arrives some time later.
  EXPECT_FALSE(Client(1).InRoom());
  EXPECT_TRUE(Logged(1, "OnExitScene"));
  ASSERT_TRUE(Until([&] { return InScene(World(1), scenes::kMain); }));
  EXPECT_EQ(LogCount(1, "OnEnterScene"), entries + 1);
  EXPECT_EQ(Client(1).State(), services::ClientState::Disconnected);
  ASSERT_TRUE(Until([&] { return Client(2).PlayerCount() == 1; }));
  EXPECT_TRUE(Client(2).Views().size() == 1) << "only Bob's own car is left";
  EXPECT_EQ(testing_support::Complaints(World(1).GetLog()), "") << "leaving is a normal path";
}

TEST_F(OwrRoomTest, ALostConnectionLeavesThePlayerInTheSceneUntilExit) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kCity);
  Enter(2, kCity);
  World(1).Device().reachability = engine::DeviceProfile::NetworkReachability::NotReachable;
  Seconds(3);
  EXPECT_TRUE(InScene(World(1), scenes::kCityMode));
  EXPECT_FALSE(Manager(1).IsHeartbeatRunning());
  EXPECT_FALSE(Manager(1).IsWatchdogRunning());
  // The flag is already set although the city scene is still active, so it must not be read as
  // proof that the garage has loaded.
  EXPECT_TRUE(Manager(1).NavigatedToMain());
  EXPECT_TRUE(Until([&] { return Client(2).PlayerCount() == 1; }));
  // The car went with the room, and a respawn has no room to make one in.
  EXPECT_EQ(Car(1), nullptr);
  // The button still works without a room: the press succeeds and the spawn is attempted, as the
  // log line shows, but no car comes of it.
  ASSERT_TRUE(PressInPause(1, "RespawnButton"));
  EXPECT_TRUE(Logged(1, "No active vehicle found. Spawning a new one..."));
  EXPECT_EQ(Car(1), nullptr);

  World(1).Device().reachability = engine::DeviceProfile::NetworkReachability::ReachableViaLocalAreaNetwork;
  // NavigatedToMain has been true since the connection was lost, and the exit must load the garage
  // all the same.
  ASSERT_TRUE(PressInPause(1, "ExitButton"));
  EXPECT_TRUE(Until([&] { return InScene(World(1), scenes::kMain); }));
}

TEST_F(OwrRoomTest, AppQuitLeavesTheRoom) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kCity);
  Enter(2, kCity);
  World(1).Quit();
  // Freezing the phone right after Quit leaves it no chance to send anything later, so the leave
  // has to go out during the quit itself. The short bound in Until keeps a removal by timeout from
  // passing the test.
  Freeze(1);
  EXPECT_TRUE(Until([&] { return Client(2).PlayerCount() == 1; }, 30)) << "well before the service drops a dead phone";
}

TEST_F(OwrRoomTest, ThePingLabelShowsTheRoundTripInItsColourAndEightyKeepsTheColour) {
  AddPlayer("Alice");
  Enter(1, kCity);
  // The latency is one way and the label shows the round trip, so 50 is displayed as "100".
  struct Step {
    int latencyMs;
    const char* text;
    engine::Color color;
  };
  const engine::Color red{1, 0, 0, 1};
  const engine::Color yellow{1, 0.92156863F, 0.015686275F, 1};
  const engine::Color green{0, 1, 0, 1};
  // The order of the steps matters, because each starts from the colour the last one left. 80
  // appears once after green and stays green, then once after 140 and stays red. Its neighbours do
  // switch: 82 gives yellow and 78 gives green.
  const Step steps[] = {{50, "100", yellow}, {30, "60", green}, {40, "80", green}, {70, "140", red},
                        {40, "80", red},     {60, "120", yellow}, {41, "82", yellow}, {39, "78", green}};
  const engine::ui::TextLabel& label = *Manager(1)._pingText;
  for (const Step& step : steps) {
    Service().SetConditions(Client(1), {step.latencyMs, 0, 0});
    Frames();
    EXPECT_EQ(label.Text(), step.text);
    EXPECT_EQ(label.Color(), step.color) << "at " << step.text << " ms";
  }
}

TEST_F(OwrRoomTest, RespawnMakesTheNewCarFirstAndTheOthersSeeOnlyIt) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kCity);
  Enter(2, kCity);
  ASSERT_TRUE(Until([&] { return CopiesOf(1, 2) == 1; }));
  // A Ref instead of a plain pointer, because it tests false once the car it refers to has been
  // destroyed, which is checked below.
  const engine::Ref<engine::vehicle::CarController> old(Car(1));
  const int oldView = ViewIdOf(1);
  const glm::vec3 oldPosition = CarPosition(1);

  ASSERT_TRUE(PressInPause(1, "RespawnButton"));
  ASSERT_NE(Car(1), old.Get());
  EXPECT_TRUE(Car(1)->CanControl());
  // The height is read before any more frames run, so the new car has not yet fallen.
  EXPECT_GT(CarPosition(1).y, oldPosition.y + 2.9F) << "set down from above";
  Frames();
  EXPECT_FALSE(old) << "the old car goes once the new one is there";
  // A count of one would also hold while Bob still sees just the old car, so the old view has to
  // be gone as well.
  ASSERT_TRUE(Until([&] { return CopiesOf(1, 2) == 1 && Client(2).FindView(oldView) == nullptr; }));
  EXPECT_NE(Client(2).FindView(ViewIdOf(1)), nullptr);
}

TEST_F(OwrRoomTest, ARespawnThatCannotMakeTheCarKeepsTheOldOne) {
  AddPlayer("Alice");
  Enter(1, kCity);
  const engine::Ref<engine::vehicle::CarController> old(Car(1));
  BreakCar(1, "Broken");
  ASSERT_TRUE(PressInPause(1, "RespawnButton"));
  // These frames give a wrongly scheduled removal of the old car time to show.
  Frames(5);
  EXPECT_TRUE(Logged(1, "Instantiate failed for 'Cars/Broken': the body is missing"));
  EXPECT_TRUE(Logged(1, "Failed to spawn the car!"));
  ASSERT_TRUE(old);
  EXPECT_EQ(Car(1), old.Get());
}

TEST_F(OwrRoomTest, AFailedSpawnRetriesEverySecondOfRealTimeOneRetryAtATime) {
  AddPlayer("Alice");
  BreakCar(1, "Broken");
  // No car can be made from the broken template, so Enter is told not to wait for one.
  Enter(1, kCity, "Room1", false);
  // More failures while a retry waits add no second one.
  In(1, [&] { Manager(1).SpawnNewVehicle(); });
  In(1, [&] { Manager(1).SpawnNewVehicle(); });
  const std::string failed = "Vehicle instantiate returned null. Retrying in 1s (resourcePath='Cars/Broken').";
  // One failure from entering the scene and two from the calls above.
  EXPECT_EQ(LogCount(1, failed), 3U);
  // Real time: a stopped game clock does not hold it back.
  World(1).GetClock().SetTimeScale(0);
  // Retries fall due after about 1, 2 and 3 seconds, which adds three failures and makes six. If
  // each of the three earlier failures had started its own retry, nine would be added instead.
  Seconds(3.5);
  EXPECT_EQ(LogCount(1, failed), 6U);
  EXPECT_EQ(Car(1), nullptr);

  // The car name is read again at each attempt, so the waiting retry picks up the new choice
  // without being restarted.
  Prefs(1).SetString("selectedCar", "Cobalt");
  Seconds(1);
  ASSERT_NE(Car(1), nullptr);
  EXPECT_EQ(LogCount(1, failed), 6U);
}

TEST_F(OwrRoomTest, ACarMadeWhileARetryWaitsEndsTheRetry) {
  AddPlayer("Alice");
  BreakCar(1, "Broken");
  Enter(1, kCity, "Room1", false);
  Prefs(1).SetString("selectedCar", "Cobalt");
  ASSERT_TRUE(PressInPause(1, "RespawnButton"));
  ASSERT_NE(Car(1), nullptr);
  // Longer than two retry periods, so a retry that was still alive would have made its car by now.
  Seconds(2.5);
  EXPECT_EQ(CopiesOf(1, 1), 1) << "the waiting retry made no second car";
}

TEST_F(OwrRoomTest, ALeaversKingSlotIsFreedForTheNext) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kKing);
  Enter(2, kKing);
  // Bob's slot must be recorded in the room before he leaves, or there would be nothing to
  // release.
  ASSERT_TRUE(Until([&] { return Client(1).RoomProperties().contains("sp_1"); }));
  ASSERT_TRUE(PressInPause(2, "ExitButton"));
  // A freed slot keeps its key and gets a null value, which is why at() can be used here.
  ASSERT_TRUE(Until([&] { return Client(1).RoomProperties().at("sp_1").IsNull(); }));
  EXPECT_TRUE(Logged(1, "[KING] Released spawn 1 for actor 2"));
  EXPECT_EQ(Client(1).RoomProperties().at("sp_0"), services::RoomValue(1));
  // -1 is the answer for an actor who holds no slot.
  EXPECT_EQ(In(1, [&] { return Manager(1).GetReservedIndexForActor(2); }), -1);
}

// One row of the name test: the stored choice, the current car's name, the template expected from
// them, and whether a warning about a missing template is logged.
struct CarNameCase {
  const char* name;
  const char* selectedCar;  // nullptr: not stored
  const char* currentCarName;
  const char* expected;
  bool warns;
  // GoogleTest picks this up and prints the case by its name instead of dumping the bytes of the
  // struct.
  friend void PrintTo(const CarNameCase& c, std::ostream* out) { *out << c.name; }
};

class CarNameTest : public OnlineSceneTest, public ::testing::WithParamInterface<CarNameCase> {};

TEST_P(CarNameTest, ComesFromTheSelectedCarThenTheCurrentCarThenTheDefault) {
  const CarNameCase& c = GetParam();
  AddPlayer("Alice");
  // The manager lives in the city scene, so the scene is loaded directly. No room is needed to
  // resolve a name.
  In(1, [&] { return World(1).Scenes().LoadScene(scenes::kCityMode); });
  ASSERT_TRUE(Until([&] { return InScene(World(1), scenes::kCityMode); }));
  if (c.selectedCar != nullptr) {
    Prefs(1).SetString("selectedCar", c.selectedCar);
  } else {
    // The key is removed outright, because a missing key and an empty string are separate cases in
    // the table.
    Prefs(1).DeleteKey("selectedCar");
  }
  const std::string name = In(1, [&] {
    game::VehicleCustomization::CurrentCarName.Get() = c.currentCarName;
    return Manager(1).ResolveCarTemplateName();
  });
  EXPECT_EQ(name, c.expected);
  EXPECT_EQ(Logged(1, "OWRManager: no car template"), c.warns);
}

// Names are trimmed first, so " \t" counts as blank and the current car "Cobalt" is taken. A name
// that is present but has no template goes straight to the default with a warning: "NoSuchCar"
// gives "DefaultCar", not "Cobalt". With both names blank the default is used silently.
INSTANTIATE_TEST_SUITE_P(
    Names, CarNameTest,
    ::testing::Values(CarNameCase{"Selected", "Damas", "VOLGA", "Damas", false},
                      CarNameCase{"SelectedTrimmed", "  Damas\t", "", "Damas", false},
                      CarNameCase{"BlankSelectedTakesTheCurrent", " \t", "Cobalt", "Cobalt", false},
                      CarNameCase{"NothingStored", nullptr, "Spark", "Spark", false},
                      CarNameCase{"ADisplayedNameIsNoTemplate", "", "VOLGA", "DefaultCar", true},
                      CarNameCase{"UnknownSelected", "NoSuchCar", "Cobalt", "DefaultCar", true},
                      CarNameCase{"NothingAtAll", "", " ", "DefaultCar", false}),
    [](const auto& each) { return std::string(each.param.name); });

struct RoomModeCase {
  const char* name;
  int maxPlayers;
  services::RoomValue gm;  // null: not set
  bool duel;
  bool king;
  friend void PrintTo(const RoomModeCase& c, std::ostream* out) { *out << c.name; }
};

class RoomModeTest : public OnlineSceneTest, public ::testing::WithParamInterface<RoomModeCase> {};

TEST_P(RoomModeTest, TheModeComesFromGmElseFromTwoPlayers) {
  const RoomModeCase& c = GetParam();
  AddPlayer("Alice");
  // The manager is there before the room: its joined notice makes the car.
  In(1, [&] { return World(1).Scenes().LoadScene(scenes::kCityMode); });
  ASSERT_TRUE(Until([&] { return InScene(World(1), scenes::kCityMode); }));
  // Outside a room neither mode applies.
  EXPECT_FALSE(Manager(1).IsDuelRoom());
  EXPECT_FALSE(Manager(1).IsKingRoom());
  Connect(1);
  services::RoomOptions options;
  options.maxPlayers = c.maxPlayers;
  // For a null case the property is left out altogether, so the row tests a room without "gm", not
  // one that stores a null.
  if (!c.gm.IsNull()) options.customRoomProperties = {{"gm", c.gm}};
  In(1, [&] { return Client(1).CreateRoom("Room1", options); });
  // The car is made by the manager's joined notice, so its presence shows that the notice has been
  // handled.
  ASSERT_TRUE(Until([&] { return Car(1) != nullptr; }));
  EXPECT_TRUE(Logged(1, "OWRManager OnJoinedRoom: ensuring vehicle spawn"));
  EXPECT_EQ(Manager(1).IsDuelRoom(), c.duel);
  EXPECT_EQ(Manager(1).IsKingRoom(), c.king);
}

// A non-empty text in "gm" decides alone and must match exactly: "duel" wins in a room of 16,
// "city" keeps a room of two from being a duel, and "KING" is no king room. An empty, missing or
// numeric value leaves it to the size, where two players mean a duel and sixteen do not.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomModeTest,
    ::testing::Values(RoomModeCase{"DuelAnySize", 16, "duel", true, false},
                      RoomModeCase{"CityOfTwo", 2, "city", false, false},
                      RoomModeCase{"EmptyModeOfTwo", 2, "", true, false},
                      RoomModeCase{"NoModeOfTwo", 2, nullptr, true, false},
                      RoomModeCase{"NumberModeOfTwo", 2, 3, true, false},
                      RoomModeCase{"NoModeOfSixteen", 16, nullptr, false, false},
                      RoomModeCase{"King", 5, "king", false, true},
                      RoomModeCase{"KingOfTwo", 2, "king", false, true},
                      RoomModeCase{"KingInCapitals", 5, "KING", false, false}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
