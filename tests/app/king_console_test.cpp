/*
 * Plays two full King matches with five console players, then reads the leaderboard. For each
 * match PlayersEnterTheArena fills one room, and PlayTheMatch follows the countdown and drives
 * players 2 to 5 off the arena in turn, which leaves player 1 as the winner. Screen and DriveOff
 * switch the console's current player, while Scene, Pref and the log helpers read a player's world
 * directly. Logs and cups carry over into the second match.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "services/storage/storage.h"
#include "support/console_fixture.h"

namespace {

// The number is also written out in the "/5" texts, the places given to DriveOff and the
// leaderboard table, so changing it here means changing those too.
constexpr int kPlayers = 5;

// Five phones play the King arena through the console as people would.
class KingConsoleTest : public testing_support::ConsoleFixture {
 protected:
  void SetUp() override {
    app::ConsoleOptions options;
    options.players = kPlayers;
    StartConsole(options);
    // All on one server, as the garage's region choice would leave them.
    for (int player = 1; player <= kPlayers; ++player) {
      // Has to follow StartConsole, which makes the worlds, and come before anyone goes online.
      // With different servers the players would not find each other's room.
      services::Storage::Of(World(player)).Prefs().SetString("ServerKey", "server1");
    }
  }
  engine::World& World(int player) { return console_->WorldOf(player); }
  bool Logged(int player, const std::string& text) { return World(player).GetLog().Contains(text); }
  std::size_t LogCount(int player, const std::string& text) { return World(player).GetLog().Count(text); }
  // A missing key reads as -1, so it cannot be mistaken for a stored 0.
  int Pref(int player, const std::string& key) { return services::Storage::Of(World(player)).Prefs().GetInt(key, -1); }
  std::string Scene(int player) { return World(player).Scenes().ActiveSceneName(); }
  std::string Screen(int player) {
    Do(fmt::format("player {}", player));
    return Do("screen");
  }
  static bool Shows(const std::string& screen, const std::string& path, const std::string& text) {
    return screen.find("text " + path + " \"" + text + "\"") != std::string::npos;
  }
  // The lives as the screen lists their pictures, the first ones first.
  int Hearts(int player) {
    const std::string screen = Screen(player);
    int shown = 0;
    while (screen.find(fmt::format("image KingCanvas/Hearts/Heart{} \"Heart\"\n", shown + 1)) != std::string::npos) ++shown;
    EXPECT_EQ(screen.find(fmt::format("KingCanvas/Hearts/Heart{}", shown + 1)), std::string::npos) << "no gap: " << screen;
    return shown;
  }

  // Everyone in the King room: player 1 makes it, the others join it from their lists.
  void PlayersEnterTheArena(const std::string& room) {
    for (int player = 1; player <= kPlayers; ++player) {
      Do(fmt::format("player {}", player));
      EXPECT_EQ(Do("click MenuCanvas/ActionButtons/PlayButton"), "ok\n") << player;
      Do("wait 0.5");
      EXPECT_EQ(Do("click MenuCanvas/ChooseGameModePanel/Modes/KingButton"), "ok\n") << player;
    }
    Do("wait 3");
    Do("player 1");
    EXPECT_EQ(Do("type LobbyCanvas/LobbyWindow/RoomNameInputField " + room), "ok\n");
    EXPECT_EQ(Do("click LobbyCanvas/LobbyWindow/CreateRoomButton"), "ok\n");
    Do("wait 4");
    for (int player = 2; player <= kPlayers; ++player) {
      // Reads the player who joined last, whose screen should show everyone so far: before player
      // 4 joins, player 3 sees "3/5". This makes that player current, so the next one has to be
      // selected again before the click.
      const std::string before = Screen(player - 1);
      EXPECT_TRUE(Shows(before, "KingCanvas/WaitingPanel/WaitingText", "Waiting for players...")) << before;
      EXPECT_TRUE(Shows(before, "KingCanvas/WaitingPanel/PlayersCount", fmt::format("{}/5", player - 1))) << before;
      Do(fmt::format("player {}", player));
      EXPECT_EQ(Do("click LobbyCanvas/LobbyWindow/ListContent/Entry1/JoinButton"), "ok\n") << player;
      Do("wait 3");
    }
  }
  // Every player counts 5 to 1 and starts in the same frame.
  void CountdownToTheStart() {
    // Slots 1 to 5 collect the numbers each player has seen, such as "54321". Slot 0 holds whether
    // player 1 has started in the frame being checked.
    std::string seen[kPlayers + 1];
    // At most 480 steps, about eight seconds, so a countdown that never ends fails the test
    // instead of hanging it.
    for (int frame = 0; frame < 60 * 8; ++frame) {
      bool started = false;
      for (int player = 1; player <= kPlayers; ++player) {
        const std::string screen = Screen(player);
        for (const char* count : {"5", "4", "3", "2", "1"}) {
          // A number stays on the screen for many frames; the search in seen adds it only the
          // first time.
          if (Shows(screen, "KingCanvas/CountdownGroup/CountdownText", count) && seen[player].find(count) == std::string::npos) {
            seen[player] += count;
          }
        }
        started = Shows(screen, "KingCanvas/CountdownGroup/CountdownText", "START");
        if (player == 1) {
          // Player 1 has to be read first in every frame, because the other four are compared with
          // what is stored here.
          seen[0] = started ? "START" : "";
        } else {
          EXPECT_EQ(started, seen[0] == "START") << "player " << player << " started apart";
        }
      }
      if (started) break;
      Do("wait 0.0166");
    }
    EXPECT_EQ(seen[0], "START");
    for (int player = 1; player <= kPlayers; ++player) {
      // The first joiners see the whole countdown; the last one sees from its own first frame.
      EXPECT_TRUE(seen[player].ends_with("321")) << player << ": " << seen[player];
    }
  }
  // The player drives off the arena until its last life is gone.
  void DriveOff(int player, int place, const char* cups, const char* xp) {
    Do(fmt::format("player {}", player));
    const char* out = "[KingZone] Lives reached 0 -> destroy vehicle";
    const char* fell = "[KingZone] Teleported to free spot index";
    // The log also holds the match before, so the checks below use the increase since this point.
    const std::size_t outBefore = LogCount(player, out);
    const std::size_t fallsBefore = LogCount(player, fell);
    EXPECT_EQ(Hearts(player), 3) << "player " << player;
    std::size_t falls = 0;
    // One drive may end without a fall, so driving repeats until the elimination is logged; the
    // limit of 20 stops a car that never gets out.
    for (int drive = 0; drive < 20 && LogCount(player, out) == outBefore; ++drive) {
      Do("drive 1 0 4");
      const std::size_t now = LogCount(player, fell) - fallsBefore;
      if (now > falls) {
        falls = now;
        // Falls are counted from the log, so two in one drive are handled as well: going from 0 to
        // 2 expects one heart.
        EXPECT_EQ(Hearts(player), 3 - static_cast<int>(falls)) << "player " << player;
      }
    }
    ASSERT_EQ(LogCount(player, out), outBefore + 1) << player;
    EXPECT_EQ(LogCount(player, fell) - fallsBefore, 3U);
    Do("wait 0.5");
    const std::string screen = Screen(player);
    EXPECT_TRUE(Shows(screen, "KingCanvas/FinishScreen/Place", fmt::format("Your place: {}/5", place))) << screen;
    EXPECT_TRUE(Shows(screen, "KingCanvas/FinishScreen/Cups", cups)) << screen;
    EXPECT_TRUE(Shows(screen, "KingCanvas/FinishScreen/XP", xp)) << screen;
  }
  void PlayTheMatch() {
    CountdownToTheStart();
    // The order sets the places: the first one out of five is fifth, the next fourth, and so on.
    // Player 1 is never driven off and ends up first.
    DriveOff(2, 5, "-2", "+0");
    DriveOff(3, 4, "-1", "+0");
    DriveOff(4, 3, "0", "+50");
    DriveOff(5, 2, "+1", "+150");
    Do("wait 1");
  }
};

TEST_F(KingConsoleTest, FivePlayersPlayTwoMatchesAndTheLeaderboardRanksThemByCups) {
  for (int player = 1; player <= kPlayers; ++player) {
    Do(fmt::format("player {}", player));
    Do(fmt::format("type RegistrationCanvas/Panel/Nickname Racer{}", player));
    Do("click RegistrationCanvas/Panel/Submit");
  }
  Do("wait 3");

  PlayersEnterTheArena("Arena1");
  PlayTheMatch();
  EXPECT_TRUE(Logged(1, "[KingMode] Win rewards granted: +1000, +3 cups (once)"));
  EXPECT_TRUE(Shows(Screen(1), "KingCanvas/WinScreen/Title", "You are the King!"));
  EXPECT_EQ(Pref(1, "Cups"), 3);
  EXPECT_EQ(Pref(1, "XP"), 250);
  // Long enough for the losers to be taken back to the garage without a click; the winner leaves
  // by the Exit button.
  Do("wait 11");
  for (int player = 2; player <= kPlayers; ++player) EXPECT_EQ(Scene(player), "Main") << player;
  Do("player 1");
  EXPECT_EQ(Do("click KingCanvas/WinScreen/Exit"), "ok\n");
  Do("wait 4");
  EXPECT_EQ(Scene(1), "Main");
  for (int player = 1; player <= kPlayers; ++player) EXPECT_EQ(Pref(player, "Registered"), 1) << player;

  PlayersEnterTheArena("Arena2");
  PlayTheMatch();
  EXPECT_EQ(Pref(1, "Cups"), 6);
  Do("wait 11");
  Do("player 2");
  EXPECT_EQ(Do("click LeaderboardCanvas/LeaderboardButton"), "ok\n");
  Do("wait 1");
  const std::string board = Do("screen");
  // Totals after two matches: player 1 has 3 + 3 = 6 and player 5 has 1 + 1 = 2. Players 2 and 3
  // lose cups each time but stay at 0, level with player 4, and the tied rows are expected in
  // player order.
  const char* expected[][2] = {{"Racer1", "6"}, {"Racer5", "2"}, {"Racer2", "0"}, {"Racer3", "0"}, {"Racer4", "0"}};
  for (int row = 1; row <= 5; ++row) {
    const std::string at = fmt::format("LeaderboardCanvas/LeaderboardPanel/Row{}", row);
    EXPECT_TRUE(Shows(board, at + "/Name", expected[row - 1][0])) << board;
    EXPECT_TRUE(Shows(board, at + "/Score", expected[row - 1][1])) << board;
  }
}

}  // namespace
