/*
 * Plays quick duels between two console players and checks the countdown, who is shown as winner,
 * the cups and the return to the garage. ToTheGarage has to come first, then MeetInADuel for each
 * race. The console has one current player, and most helpers switch it, so a command such as drive
 * goes to whoever was selected last. Logs and prefs carry over from one duel to the next, so
 * expected counts and cups are running totals.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "app/console.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "support/console_fixture.h"

namespace {

// Two players of the whole game at the console, meeting in quick duels.
class DuelConsoleTest : public testing_support::ConsoleFixture {
 protected:
  DuelConsoleTest() {
    app::ConsoleOptions options;
    options.players = 2;
    StartConsole(options);
  }

  // Both through the first-run form and on the first server of the region list.
  void ToTheGarage() {
    for (const char* name : {"Ann", "Bob"}) {
      Do(std::string("player ") + (name[0] == 'A' ? "1" : "2"));
      Do(std::string("type RegistrationCanvas/Panel/Nickname ") + name);
      Do("click RegistrationCanvas/Panel/Submit");
    }
    Do("wait 3");
    for (const char* player : {"1", "2"}) {
      Do(std::string("player ") + player);
      Do("click MenuCanvas/ActionButtons/PlayButton");
      Do("wait 0.3");
      // Both players pick the same entry, because they can only meet on the same server.
      Do("select MenuCanvas/ChooseGameModePanel/Dropdown 0");
    }
    Do("wait 3");
  }
  // The player asks for a quick duel from the garage.
  std::string PressDuel(int player) {
    Do("player " + std::to_string(player));
    // The answer is tested instead of asserted: ToTheGarage has already pressed Play, so the mode
    // panel may still be open, while after a duel it has to be opened again.
    if (Do("click MenuCanvas/ActionButtons/PlayButton") == "ok\n") Do("wait 0.3");
    return Do("click MenuCanvas/ChooseGameModePanel/Modes/DuelButton");
  }
  // Ann first, so she opens the room and is its master.
  void MeetInADuel() {
    EXPECT_EQ(PressDuel(1), "ok\n");
    EXPECT_EQ(PressDuel(2), "ok\n");
    // Sets the moment at which the countdown is first read. The test then reads once a second, so
    // a different wait here could make it miss a number.
    Do("wait 0.7");
  }
  std::string Scene(int player) {
    Do("player " + std::to_string(player));
    return Do("scene");
  }
  std::string Screen(int player) {
    Do("player " + std::to_string(player));
    return Do("screen");
  }
  std::string Pref(int player, const std::string& key) {
    Do("player " + std::to_string(player));
    return Do("prefs " + key);
  }
  std::size_t Logged(int player, const std::string& text) { return console_->WorldOf(player).GetLog().Count(text); }
  // The frame of the last line holding `text`, or -1.
  long FrameOf(int player, const std::string& text) {
    long frame = -1;
    for (const auto& entry : console_->WorldOf(player).GetLog().Entries()) {
      if (entry.text.find(text) != std::string::npos) frame = entry.frame;
    }
    return frame;
  }
  glm::vec3 CarPosition(int player) {
    const auto* car = engine::vehicle::VehicleManager::ActivePlayerVehicle(console_->WorldOf(player));
    // The far-off point stands for "no car": a car that disappears between two readings shows up
    // as a huge distance.
    return car != nullptr ? car->GetTransform().Position() : glm::vec3(-1e6F);
  }
  static bool Has(const std::string& shown, const std::string& line) { return shown.find(line) != std::string::npos; }
  // Both out of the result panels and back in the garage.
  void LeaveThroughThePanels() {
    for (int player : {1, 2}) {
      const std::string shown = Screen(player);
      // Screen has just made this player current, so the click lands on the panel whose button was
      // found.
      Do(Has(shown, "button DuelCanvas/finishPanelWin/Exit") ? "click DuelCanvas/finishPanelWin/Exit"
                                                             : "click DuelCanvas/finishPanelLose/Exit");
    }
    Do("wait 3");
    EXPECT_EQ(Scene(1), "Main\n");
    EXPECT_EQ(Scene(2), "Main\n");
  }
};

// Cups go up by one for a win and down by one for a loss, but not below 0. Ann wins, then loses:
// 0, 1, 0. Bob loses, then wins: 0, 0, 1.
TEST_F(DuelConsoleTest, ThreeQuickDuelsAWinAndALossEachAndAnAbort) {
  ToTheGarage();

  // First duel: the two count down together, Ann crosses first.
  MeetInADuel();
  EXPECT_EQ(Scene(1), "DuelMode\n");
  EXPECT_EQ(Scene(2), "DuelMode\n");
  for (const char* second : {"5", "4", "3", "2", "1"}) {
    for (int player : {1, 2}) {
      const std::string shown = Screen(player);
      EXPECT_TRUE(Has(shown, "text DuelCanvas/waitingPanel/waitingText \"Get ready!\"")) << player << shown;
      EXPECT_TRUE(Has(shown, std::string("text DuelCanvas/countdownGroup/countdownText \"") + second + "\""))
          << player << " at " << second << "\n" << shown;
    }
    if (std::string_view(second) == "3") {
      // Goes to player 2, the last one whose screen the loop above read.
      EXPECT_EQ(Do("drive 1 0 1"), "refused: the driving controls are off\n") << "the pedals wait for the start";
    }
    Do("wait 1");
  }
  Do("player 1");
  EXPECT_TRUE(Do("drive 1 0 25").starts_with("speed 0.0 km/h")) << "stopped past the line";
  EXPECT_TRUE(Has(Screen(1), "button DuelCanvas/finishPanelWin/Exit"));
  EXPECT_EQ(Logged(1, "[DuelFinish] Reward granted: +300 +1cup"), 1U);
  EXPECT_EQ(Pref(1, "Cups"), "Cups = int 1\n");
  EXPECT_EQ(Pref(1, "DuelFinishedFlag"), "DuelFinishedFlag = int 1\n");
  Do("player 2");
  Do("drive 1 0 25");
  EXPECT_TRUE(Has(Screen(2), "button DuelCanvas/finishPanelLose/Exit"));
  EXPECT_EQ(Pref(2, "Cups"), "Cups = int 0\n");
  EXPECT_EQ(Logged(2, "[DuelFinish] Send EV_FINISH"), 0U);
  LeaveThroughThePanels();

  // Second duel: Bob, not the master, crosses first and waits for Ann's decision.
  MeetInADuel();
  // As long as the five one-second steps of the first duel, so the countdown is over before Bob
  // drives.
  Do("wait 5");
  Do("player 2");
  Do("drive 1 0 25");
  EXPECT_TRUE(Has(Screen(2), "button DuelCanvas/finishPanelWin/Exit"));
  const long deferred = FrameOf(2, "[DuelFinish] Non-master crossing first (or winner set). Defer Win until EV_RESULT.");
  // FrameOf gives -1 for a missing line, and any frame would be later than that; without this
  // check the next comparison could pass though nothing was deferred.
  ASSERT_GE(deferred, 0);
  EXPECT_GT(FrameOf(2, "[DuelFinish] ShowWin()"), deferred) << "no panel until the decision";
  // The log still holds the first duel, which Bob lost, so a total of one means that this win was
  // paid exactly once.
  EXPECT_EQ(Logged(2, "[DuelFinish] Reward granted: +300 +1cup"), 1U);
  EXPECT_EQ(Logged(2, "[DuelFinish] ShowWin()"), 1U);
  EXPECT_EQ(Pref(2, "Cups"), "Cups = int 1\n");
  Do("player 1");
  Do("drive 1 0 25");
  EXPECT_TRUE(Has(Screen(1), "button DuelCanvas/finishPanelLose/Exit"));
  EXPECT_EQ(Pref(1, "Cups"), "Cups = int 0\n");
  LeaveThroughThePanels();

  // Third duel: Bob leaves during the countdown.
  MeetInADuel();
  Do("player 2");
  EXPECT_EQ(Do("click PauseCanvas/PauseButton"), "ok\n");
  EXPECT_EQ(Do("click PauseCanvas/Panel/ExitButton"), "ok\n");
  // Short enough to catch the message while Ann is still in the duel scene; the 2 s wait further
  // down covers her return to the garage.
  Do("wait 0.2");
  EXPECT_TRUE(Has(Screen(1), "text DuelCanvas/waitingPanel/waitingText \"Opponent left. Race aborted.\""));
  EXPECT_EQ(Scene(1), "DuelMode\n");
  Do("wait 2");
  EXPECT_EQ(Scene(1), "Main\n");
}

TEST_F(DuelConsoleTest, PastTheLineNeitherTheGasNorDriveMovesTheStoppedCar) {
  ToTheGarage();
  MeetInADuel();
  Do("wait 5");
  for (int player : {1, 2}) {
    Do("player " + std::to_string(player));
    EXPECT_TRUE(Do("drive 1 0 25").starts_with("speed 0.0 km/h")) << player;
    const glm::vec3 stopped = CarPosition(player);
    // The button still takes the press and answers ok, while drive is refused outright, so the two
    // ways of giving gas are tried separately. The half unit allowed below leaves room for the car
    // to settle.
    EXPECT_EQ(Do("hold DriveCanvas/Controls/Gas 5"), "ok\n") << player;
    EXPECT_EQ(Do("drive 1 0 5"), "refused: the driving controls are off\n") << player;
    EXPECT_LT(glm::distance(CarPosition(player), stopped), 0.5F) << player;
  }
}

}  // namespace
