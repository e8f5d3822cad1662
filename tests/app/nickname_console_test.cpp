/*
 * Brings two console players into one city room, the second with a line break in its nickname, and
 * checks that the first player's log keeps that nickname on one line. The preferences must be
 * written before StartConsole, so that the start finds them. Player 1 creates the room and so has
 * to enter before player 2, who joins the first entry of the room list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "engine/core/world.h"
#include "support/console_fixture.h"

namespace {

// Two phones in one open-city room, each with a nickname of its own from its stored preferences.
class NicknameConsoleTest : public testing_support::ConsoleFixture {
 protected:
  void Install(int player, const std::string& nickname) {
    // Player 1 keeps its files in the data folder itself, player 2 in the subfolder player2.
    const std::filesystem::path folder = player == 1 ? dataDir_.Path() : dataDir_.Path() / ("player" + std::to_string(player));
    std::filesystem::create_directories(folder);
    const nlohmann::json prefs = {
        {"string", {{"username", nickname}, {"country", "US"}, {"language", "EN"}, {"ServerKey", "server1"}}}};
    std::ofstream(folder / "preferences.json") << prefs.dump();
  }
  void EnterTheCity(int player) {
    Do("player " + std::to_string(player));
    ASSERT_EQ(Do("click MenuCanvas/ActionButtons/PlayButton"), "ok\n");
    Do("wait 0.5");
    ASSERT_EQ(Do("click MenuCanvas/ChooseGameModePanel/Modes/OnlineButton"), "ok\n");
    Do("wait 3");
    if (player == 1) {
      ASSERT_EQ(Do("type LobbyCanvas/LobbyWindow/RoomNameInputField town"), "ok\n");
      ASSERT_EQ(Do("click LobbyCanvas/LobbyWindow/CreateRoomButton"), "ok\n");
    } else {
      ASSERT_EQ(Do("click LobbyCanvas/LobbyWindow/ListContent/Entry1/JoinButton"), "ok\n");
    }
    Do("wait 4");
  }
};

TEST_F(NicknameConsoleTest, ANicknameWithALineBreakStaysOnItsOwnLineInTheOtherPhonesLog) {
  Install(1, "Ann");
  Install(2, "Eve\n[HB] Kick player1");
  app::ConsoleOptions options;
  options.players = 2;
  StartConsole(options);
  Do("wait 3");
  EnterTheCity(1);
  EnterTheCity(2);
  Do("player 1");
  ASSERT_EQ(Do("scene"), "CityMode\n");

  const std::string log = Do("log 200");
  EXPECT_NE(log.find("info: [CarManager] Nick event -> Eve\\n[HB] Kick player1 (actor 2)\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("\n[HB] Kick"), std::string::npos) << log;
  // The entries are checked as stored too, because the printed log alone would not show whether
  // the escaping came only with the printing.
  for (const auto& entry : console_->WorldOf(1).GetLog().Entries()) {
    EXPECT_EQ(entry.text.find('\n'), std::string::npos) << entry.text;
  }
}

}  // namespace
