/*
 * Runs several players on one local room service and checks what the room command prints against
 * what their clients did there. InstallNothing gives each world an empty scene and one object to
 * spawn in place of the game, so the views listed come from the tests' own calls. The tests call
 * the clients directly, inside the scope of that player's world, and wait after each request so
 * that the simulated link has time to deliver it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/console.h"
#include "engine/core/world.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"
#include "support/console_fixture.h"

namespace {

void InstallNothing(engine::World& world) {
  world.Scenes().Register("Start", [](engine::World&) {});
  world.GetResources().Register("Probe", [](engine::World& w) -> engine::Object& { return w.CreateObject("Probe"); });
}

class RoomConsoleTest : public testing_support::ConsoleFixture {
 protected:
  // Takes options by value and overwrites players and install in the copy; other settings, such as
  // the link, pass through to the console.
  app::Console& Start(int players, app::ConsoleOptions options = {}) {
    options.players = players;
    options.install = InstallNothing;
    return StartConsole(options);
  }
  services::RoomClient& Client(int player) { return services::RoomClient::Of(console_->WorldOf(player)); }
};

TEST_F(RoomConsoleTest, ShowsWhatThePlayerSeesOfTheRoomService) {
  Start(2);
  EXPECT_EQ(Do("room"),
            "state: Disconnected\n"
            "server: server1 (3f6b2c1e-8a4d-4e7b-9c21-5d0e7a9b4f13)\n"
            "region: none (would be eu)\n"
            "ping: 0 ms (latency 30 ms, jitter 0 ms, loss 0%)\n"
            "server time: 16\n"
            "lobby: none\n"
            "room: none\n"
            "views: none\n"
            "rooms in eu: none\n");
  // Both players share one service.
  for (const int player : {1, 2}) {
    const engine::World::Scope scope(console_->WorldOf(player));
    Client(player).ConnectUsingSettings();
    Do("wait 0.5");
    Client(player).JoinOrCreateRoom("city", services::RoomOptions{});
    Do("wait 0.5");
  }
  {
    const engine::World::Scope scope(console_->WorldOf(2));
    // glm takes w first, so this is the identity rotation.
    Client(2).Instantiate("Probe", {1, 0, 2}, glm::quat(1, 0, 0, 0));
  }
  Do("wait 0.5");
  const std::string shown = Do("room");
  EXPECT_NE(shown.find("state: Joined\n"), std::string::npos) << shown;
  // Latency counts one way: 30 ms there and 30 ms back make a ping of 60.
  EXPECT_NE(shown.find("region: eu\nping: 60 ms"), std::string::npos) << shown;
  // 2/0 is two players in and a limit of 0, which kept neither of them out.
  EXPECT_NE(shown.find("room: city (2/0, open, visible)\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("players:\n  1 player1 master self\n  2 player2\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("views:\n  2001 Probe owner 2 at (1.0, 0.0, 2.0)\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("rooms in eu:\n  city 2/0 lobby default open visible\n"), std::string::npos) << shown;
}

TEST_F(RoomConsoleTest, ARoomNameAndPropertiesFromAnotherPhoneShowOnOneEscapedLine) {
  Start(2);
  const std::string name = "x\u202Ey\nfake";
  // Player 2 goes first and creates the room, while the room command below prints the view of
  // player 1.
  for (const int player : {2, 1}) {
    const engine::World::Scope scope(console_->WorldOf(player));
    Client(player).ConnectUsingSettings();
    Do("wait 0.5");
    Client(player).JoinOrCreateRoom(name, services::RoomOptions{});
    Do("wait 0.5");
  }
  {
    const engine::World::Scope scope(console_->WorldOf(2));
    Client(2).SetRoomProperties({{"note", "a\x1B[2Jb"}});
  }
  Do("wait 0.5");
  const std::string shown = Do("room");
  // U+202E is e2 80 ae in UTF-8, and each of the three bytes gets its own escape; the line break
  // turns into a backslash and an n.
  EXPECT_NE(shown.find("room: x\\xe2\\x80\\xaey\\nfake (2/0"), std::string::npos) << shown;
  EXPECT_NE(shown.find("a\\x1b[2Jb"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
  // The leading break and indent pick the entry in the list of rooms, not the room line checked
  // above.
  EXPECT_NE(shown.find("\n  x\\xe2\\x80\\xaey\\nfake 2/0 lobby default"), std::string::npos) << shown;
}

TEST_F(RoomConsoleTest, SetsAPlayersLinkAndRefusesABadSettingWhole) {
  Start(2);
  EXPECT_EQ(Do("room set latency=80 loss=5 player=2"), "player 2: latency 80 ms, jitter 0 ms, loss 5%\n");
  const auto& rooms = console_->Rooms();
  EXPECT_EQ(rooms.ConditionsOf(Client(2)).latencyMs, 80);
  EXPECT_EQ(rooms.ConditionsOf(Client(1)).latencyMs, 30);
  // The first command pairs a good latency with a loss above 100 percent. It must fail as a whole,
  // so the check after the loop still finds 30 ms and not 80.
  for (const char* bad : {"room set latency=80 loss=200", "room set speed=3", "room set latency=fast",
                          "room set latency=10 player=3", "room set", "room get"}) {
    EXPECT_TRUE(Do(bad).starts_with("refused: ")) << bad;
  }
  EXPECT_EQ(rooms.ConditionsOf(Client(1)).latencyMs, 30);
  EXPECT_DOUBLE_EQ(rooms.ConditionsOf(Client(1)).lossPercent, 0);
}

TEST_F(RoomConsoleTest, ServiceOptionsAtStartReachEveryPlayer) {
  app::ConsoleOptions options;
  std::string error;
  EXPECT_TRUE(app::ApplyServiceOverride(options, "room.latency=50", &error));
  EXPECT_TRUE(app::ApplyServiceOverride(options, "room.jitter=10", &error));
  // A refused override leaves the options as they were: after room.latency=-1 the latency is still
  // 50.
  for (const char* bad : {"room.latency=-1", "room.delay=5", "chat.latency=5", "latency=5", "room.loss=x"}) {
    EXPECT_FALSE(app::ApplyServiceOverride(options, bad, &error)) << bad;
  }
  EXPECT_EQ(options.room.latencyMs, 50);
  Start(3, options);
  for (const int player : {1, 2, 3}) {
    EXPECT_EQ(console_->Rooms().ConditionsOf(Client(player)).latencyMs, 50);
    EXPECT_EQ(console_->Rooms().ConditionsOf(Client(player)).jitterMs, 10);
  }
}

}  // namespace
