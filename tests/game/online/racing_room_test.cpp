/*
 * Plays the racing mode with two phones, from the lobby's room list to the grid, the bet request
 * between the players and the ways out. Each test starts with both phones in the lobby, and most
 * then call BothRacing to bring them into one race. The phones are driven mainly through UI paths
 * and now and then through the room client or a remote call, and results are read from labels,
 * scene names and log lines. Something that must not happen is given a fixed number of frames or
 * seconds first, since there is no event to wait for.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "game/online/modes/player_manager.h"
#include "game/online/modes/racing_room_manager.h"
#include "game/online/modes/racing_window_lobby.h"
#include "game/online/modes/request_panel_mm.h"
#include "scenes/racing_scenes.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "support/players_fixture.h"

namespace {

// Two phones in the racing lobby; helpers to get both onto the racing strip of one room.
class RacingRoomTest : public testing_support::PlayersTest {
 protected:
  void SetUp() override {
    AddPlayer("Alice");
    AddPlayer("Bob");
    for (int player : {1, 2}) {
      // Both phones get the same server key, so that they meet in one lobby and see each other's
      // rooms.
      Prefs(player).SetString("ServerKey", "server1");
      In(player, [&] { return World(player).Scenes().LoadScene(scenes::kRacingLobby); });
    }
    ASSERT_TRUE(Until([&] { return Client(1).InLobby() && Client(2).InLobby(); }));
  }
  // Builds a driver for the player's world, runs the action inside In and reports whether the UI
  // accepted it. That says nothing of what the press led to, which the caller has to check.
  bool Do(int player, const std::function<engine::ui::UiResult(engine::ui::UiDriver&)>& act) {
    return In(player, [&] {
      engine::ui::UiDriver driver(World(player));
      return act(driver).ok;
    });
  }
  std::string SceneOf(int player) { return World(player).Scenes().ActiveSceneName(); }
  std::string TextOf(int player, const std::string& path) {
    const engine::Object* object = World(player).FindByPath(path, true);
    const auto* label = object != nullptr ? object->GetComponent<engine::ui::TextLabel>() : nullptr;
    return label != nullptr ? label->Text() : "<none>";
  }
  // The search also finds inactive objects, so the active state of the object and its parents
  // decides. A missing object counts as not shown.
  bool Shown(int player, const std::string& path) {
    const engine::Object* object = World(player).FindByPath(path, true);
    return object != nullptr && object->ActiveInHierarchy();
  }
  // Needs the player's phone to be in the lobby scene. A failed ASSERT in here ends only this
  // helper, and the calling test runs on.
  void CreateRoom(int player, const std::string& name) {
    ASSERT_TRUE(Do(player, [&](auto& d) { return d.Type("RacingLobby/RoomNameInputField", name); }));
    ASSERT_TRUE(Do(player, [&](auto& d) { return d.Click("RacingLobby/Create"); }));
    ASSERT_TRUE(Until([&] { return Client(player).InRoom(); }));
  }
  // Alice creates the room and Bob joins it from his list, so Alice is actor 1 and Bob actor 2 in
  // the log lines checked later. The last wait is for the request panel on both phones, because a
  // bet can be sent only once it is up.
  void BothRacing() {
    CreateRoom(1, "Poyga");
    ASSERT_TRUE(Until([&] { return Shown(2, "RacingLobby/Rooms/Entry"); }));
    EXPECT_EQ(TextOf(2, "RacingLobby/Rooms/Entry/Players"), "1/2");
    ASSERT_TRUE(Do(2, [](auto& d) { return d.Click("RacingLobby/Rooms/Entry/JoinButton"); }));
    ASSERT_TRUE(Until([&] { return SceneOf(1) == scenes::kRacingMode && SceneOf(2) == scenes::kRacingMode; }));
    ASSERT_TRUE(Until([&] { return Shown(1, "RequestPanel/DefaultPanel") && Shown(2, "RequestPanel/DefaultPanel"); }));
  }
  // Types into the sender's default panel, so that panel has to be showing, as it is after
  // BothRacing.
  void SendBet(int player, const std::string& bet) {
    ASSERT_TRUE(Do(player, [&](auto& d) { return d.Type("RequestPanel/DefaultPanel/BetSum", bet); }));
    ASSERT_TRUE(Do(player, [](auto& d) { return d.Click("RequestPanel/DefaultPanel/Send"); }));
  }
  // A world holds a PlayerManager for each car, its own and the copy of the other player's, and
  // only the network view tells them apart. Returns null when the player has no car of their own.
  game::PlayerManager* OwnCarManager(int player) {
    for (auto* manager : World(player).FindObjectsOfType<game::PlayerManager>()) {
      if (manager->GetObject().GetComponent<services::NetworkView>()->IsMine()) return manager;
    }
    return nullptr;
  }
};

TEST_F(RacingRoomTest, TheListShowsOnlyOpenVisibleTwoPlayerRoomsWithSomeoneIn) {
  services::RoomOptions four;
  four.maxPlayers = 4;
  In(1, [&] { return Client(1).CreateRoom("Big", four, std::string()); });
  // The entry is expected to stay away, so the list gets time to update before its absence is
  // checked.
  Frames(30);
  EXPECT_FALSE(Shown(2, "RacingLobby/Rooms/Entry")) << "a room of four is not a racing room";
  EXPECT_TRUE(Shown(2, "RacingLobby/RoomsHavent")) << "nothing to show, though the list is not empty";
  In(1, [&] {
    Client(1).LeaveRoom();
    return true;
  });
  // The room is left first and the lobby reached again, because the next room is created from
  // there.
  ASSERT_TRUE(Until([&] { return Client(1).InLobby(); }));
  CreateRoom(1, "Duo");
  ASSERT_TRUE(Until([&] { return Shown(2, "RacingLobby/Rooms/Entry"); }));
  EXPECT_EQ(TextOf(2, "RacingLobby/Rooms/Entry/RoomName"), "Duo");
  In(1, [&] { return Client(1).SetOpen(false); });
  ASSERT_TRUE(Until([&] { return !Shown(2, "RacingLobby/Rooms/Entry"); })) << "closed: gone from the list";
}

TEST_F(RacingRoomTest, ABlankOrTakenNameCreatesNothing) {
  CreateRoom(1, "Poyga");
  // Bob must have the room in his list before he tries its name, for the refusal is expected in
  // his log without further waiting.
  ASSERT_TRUE(Until([&] { return Shown(2, "RacingLobby/Rooms/Entry"); }));
  ASSERT_TRUE(Do(2, [](auto& d) { return d.Type("RacingLobby/RoomNameInputField", "Poyga"); }));
  ASSERT_TRUE(Do(2, [](auto& d) { return d.Click("RacingLobby/Create"); }));
  EXPECT_TRUE(Logged(2, "Room with name Poyga already exists!"));
  ASSERT_TRUE(Do(2, [](auto& d) { return d.Type("RacingLobby/RoomNameInputField", "  "); }));
  ASSERT_TRUE(Do(2, [](auto& d) { return d.Click("RacingLobby/Create"); }));
  EXPECT_TRUE(Logged(2, "Room create failed!"));
  // Time for a request that was wrongly sent to take effect before the check.
  Frames(30);
  EXPECT_FALSE(Client(2).InRoom());
}

TEST_F(RacingRoomTest, BothReachTheGridOnTheirOwnPointsAndARaceRequestTakesThemToAFreshRace) {
  BothRacing();
  // This line is logged once for each arrival in the race, which makes 1 the starting point for
  // the wait for 2 further down.
  EXPECT_EQ(LogCount(1, "We are joined to room: Poyga"), 1u);
  const glm::vec3 first = OwnCarManager(1)->GetTransform().Position();
  const glm::vec3 second = OwnCarManager(2)->GetTransform().Position();
  // Two cars on the same point would be close to 0 apart, and neighbouring grid points are about
  // 4.
  EXPECT_NEAR(glm::distance(first, second), 4.F, 0.5F) << "two grid points, not one";
  EXPECT_EQ(TextOf(1, "RequestPanel/DefaultPanel/CatchedPlayerText"), "Bob bilan poyga o'ynash") << "the name rides on the car";

  SendBet(1, "500");
  ASSERT_TRUE(Until([&] { return Shown(2, "RequestPanel/ReceivePanel"); }));
  EXPECT_EQ(TextOf(2, "RequestPanel/ReceivePanel/RequestText"), "Alice siz bilan 500 so'mdan poyga o'ynamoqchi.");
  ASSERT_TRUE(Do(2, [](auto& d) { return d.Click("RequestPanel/ReceivePanel/Accept"); }));
  // Accepting loads the race again on both phones, so each logs its second arrival.
  ASSERT_TRUE(Until([&] { return LogCount(1, "We are joined to room: Poyga") == 2 && LogCount(2, "We are joined to room: Poyga") == 2; }));
  Frames(10);
  // Alice's world should hold her own car and the copy of Bob's. Cars left over from the first
  // race would push the number above two.
  EXPECT_EQ(World(1).FindObjectsOfType<game::PlayerManager>().size(), 2u) << "fresh cars, one each";
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(testing_support::Complaints(World(player).GetLog()), "") << "player " << player << ": a race is a normal path";
  }
}

TEST_F(RacingRoomTest, ASecondRequestReplacesTheFirstsTextButTheFirstsTimerClosesThePanel) {
  BothRacing();
  // Looks the panel up again and copies its state on each call, so the waits below see current
  // values.
  auto received = [&] { return World(2).FindObjectOfType<game::RequestPanelMM>()->receivePanel; };
  SendBet(1, "500");
  ASSERT_TRUE(Until([&] { return Shown(2, "RequestPanel/ReceivePanel"); }));
  // Taken from Bob's clock as soon as his panel shows, since the timer under test runs on his
  // phone.
  const double first = World(2).GetClock().Time();
  Seconds(4);
  SendBet(1, "700");
  ASSERT_TRUE(Until([&] { return received().betSum == 700; }));
  EXPECT_EQ(TextOf(2, "RequestPanel/ReceivePanel/RequestText"), "Alice siz bilan 700 so'mdan poyga o'ynamoqchi.");
  EXPECT_FALSE(Shown(2, "RequestPanel/DefaultPanel"));

  // Waits for what is left up to 9.8 seconds after the first request; if 4.1 have passed, that is
  // 5.7. The next 0.4 lead to 10.2, past the first timer. A timer restarted by the second bet
  // would keep the panel open until about 14.
  Seconds(first + 9.8 - World(2).GetClock().Time());
  EXPECT_TRUE(Shown(2, "RequestPanel/ReceivePanel")) << "not yet 10 s after the first request";
  Seconds(0.4);
  EXPECT_FALSE(Shown(2, "RequestPanel/ReceivePanel")) << "10 s after the first request, not the second";
  EXPECT_TRUE(Shown(2, "RequestPanel/DefaultPanel"));
  EXPECT_EQ(received().betSum, 0);
}

TEST_F(RacingRoomTest, AnAcceptNobodyWasAskedForLoadsNothing) {
  BothRacing();
  // Bob answers a request Alice never sent.
  In(2, [&] {
    for (auto* manager : World(2).FindObjectsOfType<game::PlayerManager>()) {
      auto* view = manager->GetObject().GetComponent<services::NetworkView>();
      // The view that is not Bob's belongs to Alice's car, so a call to its owner arrives on her
      // phone.
      if (!view->IsMine()) view->RPC("RequestAcceptedAtReceiver", services::RpcTarget::Owner, {std::string("VERSUS_BETA_1_vs_2")});
    }
    return true;
  });
  Frames(30);
  EXPECT_EQ(LogCount(1, "We are joined to room: Poyga"), 1u);
  EXPECT_TRUE(Logged(1, "[PlayerManager] Ignored an acceptance from actor 2: no request of ours is waiting"));
}

TEST_F(RacingRoomTest, AnAcceptFromSomeoneOtherThanThePlayerAskedLoadsNothing) {
  BothRacing();
  SendBet(1, "500");
  // The request is really waiting this time, so the refusal cannot come from there being no
  // request, as in the test before.
  ASSERT_TRUE(Until([&] { return Shown(2, "RequestPanel/ReceivePanel"); }));
  // Alice's own client claims the answer: the sender is not the player she asked.
  In(1, [&] {
    return OwnCarManager(1)->GetObject().GetComponent<services::NetworkView>()->RPC(
        "RequestAcceptedAtReceiver", services::RpcTarget::All, {std::string("VERSUS_BETA_1_vs_2")});
  });
  Frames(30);
  EXPECT_EQ(LogCount(1, "We are joined to room: Poyga"), 1u);
  EXPECT_TRUE(Logged(1, "[PlayerManager] Ignored event 0 from actor 1: only its owner may send it"));
}

TEST_F(RacingRoomTest, WhenThePlayerLeavesTheRoomTheRacingRoomGoesBackToMain) {
  BothRacing();
  In(2, [&] {
    Client(2).LeaveRoom();
    return true;
  });
  ASSERT_TRUE(Until([&] { return SceneOf(2) == "Main"; }));
  // Bob's leaving must not pull Alice out of the race scene.
  EXPECT_EQ(SceneOf(1), scenes::kRacingMode) << "the other stays";
}

TEST_F(RacingRoomTest, EventOneTakesEveryoneOutOfTheRaceToMain) {
  BothRacing();
  In(1, [&] {
    World(1).FindObjectOfType<game::RacingRoomManager>()->RaiseLeaveRoomEvent();
    return true;
  });
  // The event takes its sender along too, not only the other player.
  ASSERT_TRUE(Until([&] { return SceneOf(1) == "Main" && SceneOf(2) == "Main"; }));
}

TEST_F(RacingRoomTest, ALostConnectionIsTriedAgainAfterASecondNotAtOnce) {
  In(1, [&] {
    Client(1).Disconnect();
    return true;
  });
  // Just short of the one-second wait, so a reconnect made at once would be caught.
  Seconds(0.9);
  EXPECT_FALSE(Client(1).IsConnected()) << "not at once";
  ASSERT_TRUE(Until([&] { return Client(1).InLobby(); }, 60));
  In(1, [&] {
    Client(1).Disconnect();
    return true;
  });
  // The check is repeated after a successful reconnect, because the wait has to return to its
  // first length instead of staying doubled.
  Seconds(0.9);
  EXPECT_FALSE(Client(1).IsConnected()) << "a connection that came back starts from a second again";
  ASSERT_TRUE(Until([&] { return Client(1).InLobby(); }, 60));
}

TEST_F(RacingRoomTest, RetriesWaitTwiceAsLongEachTimeUpToHalfAMinute) {
  World(1).Device().reachability = engine::DeviceProfile::NetworkReachability::NotReachable;
  // The waits begin at about 0, 1, 3, 7, 15, 31 and 61 seconds. The seventh would end at 91, so 70
  // seconds yield exactly seven log lines, the last two with the wait capped at 30.
  Seconds(70);
  std::vector<std::string> waits;
  constexpr std::string_view kAgain = "connecting again in ";
  for (const engine::LogEntry& entry : World(1).GetLog().Entries()) {
    const auto at = entry.text.find(kAgain);
    // Keeps only the text after the phrase, such as "4 s", so whatever stands before it in the log
    // line does not matter.
    if (at != std::string::npos) waits.push_back(entry.text.substr(at + kAgain.size()));
  }
  EXPECT_EQ(waits, (std::vector<std::string>{"1 s", "2 s", "4 s", "8 s", "16 s", "30 s", "30 s"}));
  World(1).Device().reachability = engine::DeviceProfile::NetworkReachability::ReachableViaLocalAreaNetwork;
  // The network is back, but the phone finishes its current wait first, about 21 seconds more, so
  // the bound has to outlast a full wait.
  EXPECT_TRUE(Until([&] { return Client(1).InLobby(); }, 60 * 31));
}

TEST_F(RacingRoomTest, CancelLeavesTheRoomAndStopsWaiting) {
  CreateRoom(1, "Poyga");
  ASSERT_TRUE(Shown(1, "RacingLobby/LoadingScreen"));
  ASSERT_TRUE(Do(1, [](auto& d) { return d.Click("RacingLobby/LoadingScreen/Cancel"); }));
  EXPECT_TRUE(Logged(1, "Player has ben leaved room"));
  EXPECT_FALSE(Shown(1, "RacingLobby/LoadingScreen"));
  // The time has to pass with nothing happening: a wait that survived the cancel could still move
  // the phone out of the lobby.
  Seconds(11);
  EXPECT_EQ(SceneOf(1), scenes::kRacingLobby);
}

}  // namespace
