/*
 * Tests the console over a small scene of its own: one button stores a preference, one quits, and
 * an input field takes text. Commands are given one at a time with Do, or as a whole script with
 * Run, which quits at the end of its input. The replies are compared with the state of the world,
 * its clock and its stores. Tests that start the console twice rely on both using the same data
 * folder, and so see what reached the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/console.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "services/storage/storage.h"
#include "support/console_fixture.h"

namespace {

// A start scene with one button that stores a preference and one input field.
void InstallTestContent(engine::World& world) {
  // Needed before the scene is used: the Save button and the prefs command both reach for the
  // world's stores.
  services::Storage::Install(world);
  world.Scenes().Register("Start", [](engine::World& w) {
    engine::Object& canvas = w.CreateObject("Canvas");
    auto& button = w.CreateObject("Save", &canvas).AddComponent<engine::ui::Button>();
    button.onClick.AddPersistentListener([] { services::Storage::Current().Prefs().SetInt("clicks", 1); });
    w.CreateObject("Name", &canvas).AddComponent<engine::ui::InputField>();
    // The game's own quit button.
    auto& leave = w.CreateObject("Leave", &canvas).AddComponent<engine::ui::Button>();
    leave.onClick.AddPersistentListener([] { engine::World::Current().Quit(); });
    w.CreateObject("Main Camera").AddComponent<engine::render::Camera>();
  });
  world.Scenes().Register("Other", [](engine::World&) {});
}

class ConsoleTest : public testing_support::ConsoleFixture {
 protected:
  app::Console& Start(int players = 1) {
    app::ConsoleOptions options;
    options.players = players;
    options.install = InstallTestContent;
    return StartConsole(options);
  }
};

TEST_F(ConsoleTest, BootsTheStartSceneAndRefusesBadCommandsWithoutChangingAnything) {
  Start();
  EXPECT_EQ(Do("scene"), "Start\n");
  const struct {
    const char* line;
    const char* says;
  } refusals[] = {
      {"fly", "refused: unknown command 'fly'"},
      {"click", "refused: usage: click PATH"},
      {"click Canvas/Missing", "refused: not found: Canvas/Missing"},
      {"toggle Canvas/Save maybe", "refused: toggle takes on or off"},
      {"wait -1", "refused: not a number of seconds"},
      {"wait 1e9", "refused: not a number of seconds"},
      {"select Canvas/Save x", "refused: not an index: x"},
      {"player 2", "refused: no player 2"},
      {"prefs clicks", "refused: no preference clicks"},
      {"scene Nowhere", "refused: no scene Nowhere"},
      {"click \"Canvas/Save", "refused: unterminated quote"},
      {"type Canvas/Name \"Ali", "refused: unterminated quote"},
      {"select Canvas/Save 99999999999", "refused: not an index"},
      {"wait nan", "refused: not a number of seconds"},
  };
  // Taken before the refusals and compared after them, since a command that ran could move the
  // clock.
  const long frame = console_->CurrentWorld().GetClock().FrameCount();
  // Several lines are nearly valid: the unclosed quote is followed by the path of a real button,
  // 1e9 is a number but not an accepted wait, and 99999999999 is all digits but no index.
  for (const auto& refusal : refusals) {
    EXPECT_NE(Do(refusal.line).find(refusal.says), std::string::npos) << refusal.line;
  }
  EXPECT_EQ(console_->CurrentWorld().GetClock().FrameCount(), frame) << "no refused command lets time pass";
  // The key would exist if the click with the unclosed quote had gone through.
  EXPECT_FALSE(services::Storage::Of(console_->CurrentWorld()).Prefs().HasKey("clicks"));
}

TEST_F(ConsoleTest, ActionsReachTheWidgetsAndQuotedTextKeepsItsSpaces) {
  Start();
  EXPECT_EQ(Do("click Canvas/Save"), "ok\n");
  EXPECT_EQ(Do("prefs clicks"), "clicks = int 1\n");
  EXPECT_EQ(Do("type Canvas/Name \"Ali Valiyev\""), "ok\n");
  auto* field = console_->CurrentWorld().FindByPath("Canvas/Name", true)->GetComponent<engine::ui::InputField>();
  // The quotes mark where the text begins and ends and are not typed into the field.
  EXPECT_EQ(field->Text(), "Ali Valiyev");

  const std::filesystem::path shot = dataDir_.Path() / "shot.png";
  // rfind from position 0 can match only at the start, so this tests the beginning of the reply
  // without knowing the rest.
  EXPECT_EQ(Do("screenshot " + shot.string()).rfind("saved ", 0), 0u);
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
  // The picture just saved stands where a folder would be needed, so nothing can be written below
  // it.
  EXPECT_NE(Do("screenshot " + (shot / "inside-a-file.png").string()).find("refused: no screenshot"),
            std::string::npos);
  EXPECT_EQ(Do("scene Other"), "Other\n");
}

TEST_F(ConsoleTest, RefusesALineOverTheLimitAndTypesALongLineOfManyWordsAsIs) {
  Start();
  const std::string prefix = "type Canvas/Name ";
  std::string text;
  while (text.size() < app::kLongestCommandLine - prefix.size()) text += "Ali Valiyev ";
  // The prefix takes 17 of the 65536 bytes and leaves 65519. The loop stops at 65520, so the cut
  // removes just the last blank and the text ends with a whole name.
  text.resize(app::kLongestCommandLine - prefix.size());
  const std::string longest = prefix + text;
  auto* field = console_->CurrentWorld().FindByPath("Canvas/Name", true)->GetComponent<engine::ui::InputField>();
  const long frame = console_->CurrentWorld().GetClock().FrameCount();

  // One blank more is enough to be refused, though it would add no word: the limit is on the bytes
  // of the line.
  EXPECT_EQ(Do(longest + " "), "refused: line too long (65537 bytes, at most 65536)\n");
  EXPECT_EQ(Do("# " + longest), "refused: line too long (65538 bytes, at most 65536)\n") << "even a comment";
  EXPECT_EQ(console_->CurrentWorld().GetClock().FrameCount(), frame) << "a refused line lets no time pass";
  EXPECT_TRUE(field->Text().empty());

  EXPECT_EQ(Do(longest), "ok\n");
  // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
  EXPECT_TRUE(field->Text() == text) << "the text is the rest of the line as typed";
}

TEST_F(ConsoleTest, EndOfInputQuitsAndFlushesWhileAKillLosesUnflushedPreferences) {
  Start();
  // The end of the input quits the world, and its quit hook writes the preference to disk.
  Run("click Canvas/Save\n");  // end of input: quit
  EXPECT_TRUE(console_->HasQuit());
  // A new console on the same folder has to read the value from the file.
  Start();
  EXPECT_EQ(Do("prefs clicks"), "clicks = int 1\n");

  services::Storage::Of(console_->CurrentWorld()).Prefs().DeleteAll();
  // Destroying the console without a quit skips the hook, so the deletion stays in memory and the
  // file still holds 1.
  console_.reset();  // killed: nothing flushed
  Start();
  EXPECT_EQ(Do("prefs clicks"), "clicks = int 1\n");
}

TEST_F(ConsoleTest, PlayersHaveTheirOwnWorldsAndTimePassesForAll) {
  Start(2);
  Do("click Canvas/Save");
  EXPECT_EQ(Do("player 2"), "player 2\n");
  EXPECT_NE(Do("prefs clicks").find("refused"), std::string::npos) << "player 2 has its own stores";
  // Player 2 is current from here on, so player 1's clock shows that waiting also moves the worlds
  // in the background.
  const double before = console_->WorldOf(1).GetClock().UnscaledTime();
  Do("wait 1");
  EXPECT_NEAR(console_->WorldOf(1).GetClock().UnscaledTime() - before, 1.0, 1e-6);
  // Equal clocks mean that the worlds were stepped together from the start, not just during this
  // wait.
  EXPECT_NEAR(console_->WorldOf(1).GetClock().UnscaledTime(), console_->WorldOf(2).GetClock().UnscaledTime(), 1e-9);
}

TEST_F(ConsoleTest, AScriptLineOfAnyLengthIsRefusedWithItsLengthAndTheNextLinesRun) {
  Start();
  // The first line is 17 bytes of command and 300,000 of text, hence 300017 in the reply. The last
  // line has no line break and must run all the same.
  const std::string script = "type Canvas/Name " + std::string(300'000, 'x') + "\nclick Canvas/Save\nprefs clicks";
  EXPECT_EQ(Run(script), "refused: line too long (300017 bytes, at most 65536)\nok\nclicks = int 1\n");
  EXPECT_TRUE(console_->HasQuit()) << "end of input";
}

TEST_F(ConsoleTest, AGameThatClosesItselfEndsTheConsoleOnceEveryPlayerHasLeft) {
  Start(2);
  // The button quits the world it belongs to, here player 1's alone.
  EXPECT_EQ(Do("click Canvas/Leave"), "ok\n");
  EXPECT_FALSE(console_->HasQuit()) << "player 2 still plays";
  // The console does not switch players by itself: player 1 stays current and commands are refused
  // until another is chosen.
  EXPECT_EQ(Do("screen"), "refused: player 1 has left the game (try player N)\n");
  EXPECT_EQ(Do("player 2"), "player 2\n");
  EXPECT_EQ(Do("click Canvas/Save"), "ok\n");
  Do("click Canvas/Leave");
  // With player 2 gone no world is left, and the console ends without a quit command.
  EXPECT_TRUE(console_->HasQuit());
}

// Two missing levels are made in one call. A file is refused both as the data folder itself and as
// a parent of it, as no folder can be made there.
TEST(DataDirTest, AMissingFolderIsMadeAndAFileInItsPlaceIsRefused) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_TRUE(app::PrepareDataDir(dir.Path() / "a" / "b", &error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a" / "b"));

  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // next check.
  std::ofstream(dir.Path() / "file") << "x";
  EXPECT_FALSE(app::PrepareDataDir(dir.Path() / "file", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(app::PrepareDataDir(dir.Path() / "file" / "below", &error));
}

}  // namespace
