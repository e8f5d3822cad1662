// A second phone that sends what the room service lets any client send: events of any code and
// shape, room and player property writes, destroys and remote calls. After every case each other
// phone keeps its money, cups, experience, stored files, scene, car and match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/modes/king/king_mode_manager.h"
#include "game/online/net/room_mode.h"
#include "game/vehicle/car_manager.h"
#include "services/realtime/network_view.h"
#include "support/hostile_fixture.h"
#include "tests/game/online/duel_fixture.h"
#include "tests/game/online/king_fixture.h"
#include "tests/game/online/owr_scene_fixture.h"

namespace {

using testing_support::HostileAction;
namespace hostile = testing_support::hostile;

// Gives the id by which the room's clients address this car. The car must exist, as the pointer is
// not checked.
int CarView(engine::vehicle::CarController* car) {
  return car->GetObject().GetComponent<services::NetworkView>()->ViewId();
}

// Each case twice: against the service as hosted, and against one that forwards everything, where
// the phones' own checks are all that stands.
template <class Fixture>
class HostileModeTest : public testing_support::HostileTest<Fixture>, public testing::WithParamInterface<bool> {
  using Base = testing_support::HostileTest<Fixture>;

 protected:
  // GetParam is static in GoogleTest, so it can be called here, before the base classes are
  // constructed.
  HostileModeTest() : Base(Base::ServerRules(GetParam())) {}
  // True for the hosted service, which stops certain writes itself. Those never reach the other
  // phones, so the phones' "Ignored" lines for them are expected only when this is false.
  bool ServerRefuses() const { return GetParam(); }
};
std::string ServerName(const testing::TestParamInfo<bool>& info) { return info.param ? "Hosted" : "Forwarding"; }

class HostileCityTest : public HostileModeTest<online_testing::OnlineSceneTest> {
 protected:
  // Adds the phones before the first one enters. Player 1 enters first and so becomes the master,
  // which makes player 2 an ordinary member in the tests below. The extra second lets the cars
  // reach the other phones.
  void EnterCity(int phones) {
    for (int player = 1; player <= phones; ++player) AddPlayer("Driver" + std::to_string(player));
    for (int player = 1; player <= phones; ++player) Enter(player, kCity, "City1");
    Seconds(1);
  }
};

TEST_P(HostileCityTest, AnotherPhonesDestroyOfTheCarIsRefusedAndItsCallsMoveNothing) {
  EnterCity(2);
  const int car = CarView(Car(1));
  const int actor = Client(1).LocalActorNumber();
  Attack({hostile::Destroy{car},
          hostile::Call{car, "RequestAcceptedAtReceiver", {"VERSUS_BETA_1_vs_2"}, actor},
          hostile::Call{car, "NoSuchCall", {1, "two"}}});
  // Expected with both kinds of service: the call is passed on either way, and it is the receiving
  // phone that turns it down, because Alice's side has no request open.
  EXPECT_TRUE(Logged(1, "[PlayerManager] Ignored an acceptance from actor 2: no request of ours is waiting"));
  ASSERT_NE(Car(1), nullptr);
  EXPECT_EQ(CopiesOf(1, 2), 1) << "the room keeps it too";
}

TEST_P(HostileCityTest, AnotherPhonesSceneWriteOrOwnLoadMovesNobodyElse) {
  EnterCity(2);
  Attack({hostile::RoomWrite{{{services::RoomClient::kSceneProperty, "Main"}}}}, 2);
  // Phone 2 is not the master, so its own level load must change the scene on that phone alone.
  In(2, [&] { return Client(2).LoadLevel("Main"); });
  Attack({}, 2);
  EXPECT_EQ(World(2).Scenes().ActiveSceneName(), "Main") << "its own load took it alone";
  EXPECT_TRUE(Client(1).InRoom());
}

TEST_P(HostileCityTest, AnotherPhonesModeWriteLeavesTheRoomACityRoom) {
  EnterCity(2);
  // A duel room's car has a manual gearbox and cannot turn about the vertical.
  Attack({hostile::RoomWrite{{{"gm", "duel"}, {"note", "kept"}}}});
  EXPECT_EQ(game::RoomGameMode(Client(1)), "city");
  EXPECT_FALSE(Car(1)->GetObject().GetComponent<game::CarManager>()->IsDuelRoom());
  // One refused key gives one line when the phone does the checking, and none when the service has
  // already stopped the write.
  EXPECT_EQ(LogCount(1, "only the master may write"), ServerRefuses() ? 0U : 1U);
  if (!ServerRefuses()) {
    EXPECT_TRUE(Logged(1, "Room: Ignored room property \"gm\" written by actor 2: only the master may write it"));
    // Keys are judged one by one: "gm" is dropped while "note" from the same write is kept.
    EXPECT_TRUE(Client(1).RoomProperties().contains("note")) << "what anyone may write still counts";
  }
}

TEST_P(HostileCityTest, AnotherPhonesWriteOfThisPlayersPropertiesIsIgnored) {
  EnterCity(2);
  const int actor = Client(1).LocalActorNumber();
  Attack({hostile::PlayerWrite{actor, {{"carId", "<b>mine"}, {"v", 1}}}});
  EXPECT_EQ(Client(1).LocalPlayer()->customProperties.count("carId"), 0U);
  // This line is checked for both services, so a write to another player's properties has to be
  // refused by the phone itself even in the hosted case.
  EXPECT_TRUE(Logged(1, "Room: Ignored properties of actor 1 written by actor 2: only that player may write them"));
}

// Bool() yields false and true, so every test of the class runs once as "Forwarding" and once as
// "Hosted".
INSTANTIATE_TEST_SUITE_P(Servers, HostileCityTest, testing::Bool(), ServerName);

using HostileKingTest = HostileModeTest<online_testing::KingTest>;

TEST_P(HostileKingTest, AnotherPhonesStageAndOwnAliveFlagPayNoWinWithoutARace) {
  EnterKing(2);
  Frames(10);
  Attack({hostile::RoomWrite{{{"st", "race"}, {"sealed", true}}}, hostile::PlayerWrite{0, {{"alive", false}}}}, 1);
  EXPECT_FALSE(Logged(1, "[KingMode] Win rewards granted"));
  // The stage must still be "wait": had the written "race" been accepted, a player no longer alive
  // could have looked like a lost race.
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("wait"));
  if (!ServerRefuses()) {
    // Both refused keys share one line, with "sealed" named before "st" although the write lists
    // them the other way round.
    EXPECT_EQ(LogCount(1, "Room: Ignored room properties \"sealed\", \"st\" written by actor 2: only the master may "
                          "write them"),
              1U);
  }
}

TEST_P(HostileKingTest, WhatAnotherPhoneSendsMidRaceLeavesTheRaceAndArenaAsTheMasterMadeThem) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  // Read before the writes go out, as the value that the phones must still have afterwards.
  const int level = King(3).currentLevel;
  std::vector<HostileAction> attack = {
      hostile::RoomWrite{{{"selectedLevel", level == 1 ? 2 : 1}}},
      hostile::RoomWrite{{{"st", "wait"}, {"sealed", false}}},
      hostile::Event{game::KingModeManager::EV_CANCEL},
      hostile::Destroy{CarView(Car(1))},
      hostile::Destroy{CarView(Car(3))},
  };
  // Every phone but the sender's gets a write of its alive flag, so accepting even one would knock
  // a player out of the race.
  for (const int player : {1, 3, 4, 5}) {
    attack.emplace_back(hostile::PlayerWrite{Client(player).LocalActorNumber(), {{"alive", false}}});
  }
  Attack(attack, 1);
  for (const int player : {3, 4, 5}) EXPECT_EQ(King(player).currentLevel, level) << player;
  EXPECT_EQ(RoomProperty(1, "st"), services::RoomValue("race")) << "still out of the lobby lists";
  if (!ServerRefuses()) {
    EXPECT_TRUE(Logged(3, "Room: Ignored room property \"selectedLevel\" written by actor 2: only the master may write it"));
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileKingTest, testing::Bool(), ServerName);

using HostileDuelTest = HostileModeTest<duel_testing::DuelTest>;

TEST_P(HostileDuelTest, TheOpponentsWinnerAndStageWritesMidRaceCountForNothing) {
  StartDuel();
  // Requires a started race, which StartDuel provides, since the start time is dereferenced
  // unchecked. Using the start itself as the winning time makes the claim earlier than any real
  // crossing.
  const std::int32_t start = *Race(1).StartServerTs();
  Attack({hostile::RoomWrite{{{"winnerActor", Actor(2)}, {"winnerTs", start}}},
          hostile::RoomWrite{{{"st", "wait"}, {"sealed", false}}}});
  EXPECT_EQ(RoomProperty(1, "winnerActor"), "<none>");
  EXPECT_EQ(RoomProperty(1, "sealed"), "true");
  if (!ServerRefuses()) {
    // One line for each write, however many of the phone's parts read the room.
    EXPECT_EQ(LogCount(1, "Room: Ignored room properties \"winnerActor\", \"winnerTs\" written by actor 2: only the "
                          "master may write them"),
              1U);
  }
  // Ann's own crossing still wins her the race.
  const int money = Money(1);
  Cross(1);
  Seconds(1.5);
  EXPECT_EQ(Panel(1), "win");
  // Exactly 300 above the amount read before the crossing, so the win was paid once and the
  // refused writes neither blocked nor doubled it.
  EXPECT_EQ(Money(1), money + 300);
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileDuelTest, testing::Bool(), ServerName);

}  // namespace
