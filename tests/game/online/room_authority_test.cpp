// A second phone that sends what the room service lets any client send: events of any code and
// shape, room and player property writes, destroys and remote calls. After every case each other
// phone keeps its money, cups, experience, stored files, scene, car and match.
#include <gtest/gtest.h>

#include <string>

#include "services/realtime/network_view.h"
#include "support/hostile_fixture.h"
#include "tests/game/online/king_fixture.h"
#include "tests/game/online/owr_scene_fixture.h"

namespace {

namespace hostile = testing_support::hostile;

int CarView(engine::vehicle::CarController* car) {
  return car->GetObject().GetComponent<services::NetworkView>()->ViewId();
}

class HostileCityTest : public testing_support::HostileTest<online_testing::OnlineSceneTest> {
 protected:
  void EnterCity(int phones) {
    for (int player = 1; player <= phones; ++player) AddPlayer("Driver" + std::to_string(player));
    for (int player = 1; player <= phones; ++player) Enter(player, kCity, "City1");
    Seconds(1);
  }
};

using HostileKingTest = testing_support::HostileTest<online_testing::KingTest>;

TEST_F(HostileCityTest, AnotherPhonesDestroyOfTheCarIsRefused) {
  EnterCity(2);
  Attack({hostile::Destroy{CarView(Car(1))}});
  ASSERT_NE(Car(1), nullptr);
  EXPECT_EQ(CopiesOf(1, 2), 1) << "the room keeps it too";
}

TEST_F(HostileCityTest, AnotherPhonesSceneWriteOrOwnLoadMovesNobodyElse) {
  EnterCity(2);
  Attack({hostile::RoomWrite{{{services::RoomClient::kSceneProperty, "Main"}}}}, 2);
  In(2, [&] { return Client(2).LoadLevel("Main"); });
  Attack({}, 2);
  EXPECT_EQ(World(2).Scenes().ActiveSceneName(), "Main") << "its own load took it alone";
  EXPECT_TRUE(Client(1).InRoom());
}

TEST_F(HostileKingTest, DestroysOfOtherCarsMidRaceChangeNothing) {
  EnterKing(5);
  ASSERT_TRUE(Until([&] { return Racing(5); }, 900));
  Attack({hostile::Destroy{CarView(Car(1))}, hostile::Destroy{CarView(Car(3))}});
  for (const int viewer : {1, 3, 4, 5}) {
    EXPECT_EQ(CopiesOf(1, viewer), 1) << viewer;
    EXPECT_EQ(CopiesOf(3, viewer), 1) << viewer;
  }
}

}  // namespace
