/*
 * Runs scripted sessions of the whole game and reads everything they print, to show that a first
 * start asks for a nickname and a later start skips the form. Each session has its own console,
 * and the data directory is what links one to the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/console.h"
#include "support/world_fixture.h"

namespace {

// The whole game, played from the console as a new player would.
class FirstRunTest : public ::testing::Test {
 protected:
  std::string Play(const std::string& script, const std::string& language = "Russian") {
    app::ConsoleOptions options;
    options.dataDir = dataDir_.Path();
    // Without the echoed log, the searches below see what the commands print and cannot match a
    // log line by chance.
    options.echoLog = false;
    options.device.language = language;
    std::ostringstream out;
    app::Console console(options, out);
    std::istringstream in(script);
    console.RunScript(in);
    return out.str();
  }

  // Lives as long as the test, so a second Play finds what the first one saved.
  testing_support::TempDir dataDir_;
};

TEST_F(FirstRunTest, ANewPlayerGivesANicknameAndTheNextStartGoesStraightToTheGarage) {
  // The first Submit is sent with no nickname typed, so the first scene reply must still be Start;
  // the second follows a real name.
  const std::string first = Play(
      "screen\n"
      "click RegistrationCanvas/Panel/Submit\n"
      "scene\n"
      "type RegistrationCanvas/Panel/Nickname \"Ali Valiyev\"\n"
      "click RegistrationCanvas/Panel/Submit\n"
      "wait 1\n"
      "scene\n");
  EXPECT_NE(first.find("text RegistrationCanvas/Panel/Nickname/Placeholder"), std::string::npos) << first;
  EXPECT_NE(first.find("\"Ваш никнейм\""), std::string::npos) << "the form speaks the device's language";
  EXPECT_NE(first.find("Start\n"), std::string::npos) << "an empty nickname keeps the form";
  EXPECT_NE(first.find("Main\n"), std::string::npos);

  // The device now reports English, yet the saved language must stay RU: the choice made at the
  // first start wins over the device.
  const std::string second = Play("wait 1\nscene\nprefs\n", "English");
  EXPECT_NE(second.find("Main\n"), std::string::npos) << second;
  EXPECT_NE(second.find("username = string \"Ali Valiyev\""), std::string::npos);
  EXPECT_NE(second.find("country = string \"RU\""), std::string::npos);
  EXPECT_NE(second.find("language = string \"RU\""), std::string::npos);
}

}  // namespace
