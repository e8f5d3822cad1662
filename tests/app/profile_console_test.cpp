/*
 * Registers a player as Tester and then works the garage through console commands, judging the
 * outcome by the text that screen, prefs and log print. SetUp runs before each test, so both begin
 * with the same fresh nickname. Has looks for a part of the text, so other lines on the screen do
 * not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/console.h"
#include "support/console_fixture.h"

namespace {

// A new player in the garage, through the console as a person would go.
class ProfileConsoleTest : public testing_support::ConsoleFixture {
 protected:
  void SetUp() override {
    StartConsole();
    Do("type RegistrationCanvas/Panel/Nickname Tester");
    ASSERT_EQ(Do("click RegistrationCanvas/Panel/Submit"), "ok\n");
    Do("wait 2");
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(ProfileConsoleTest, TheProfilePanelRenamesOnce) {
  ASSERT_EQ(Do("click HeaderCanvas/NicknamePanel"), "ok\n");
  const std::string screen = Do("screen");
  EXPECT_TRUE(Has(screen, "input ProfileCanvas/ChangeNamePanel/Name \"Tester\"")) << screen;
  EXPECT_TRUE(Has(screen, "image ProfileCanvas/ChangeNamePanel/Flag \"flags/US\"\n")) << screen;
  EXPECT_EQ(Do("type ProfileCanvas/ChangeNamePanel/Name Drifter"), "ok\n");
  EXPECT_EQ(Do("click ProfileCanvas/ChangeNamePanel/ConfirmButton"), "ok\n");
  EXPECT_TRUE(Has(Do("prefs username"), "Drifter"));
  EXPECT_TRUE(Has(Do("prefs usernameChange"), "int 1"));
  ASSERT_EQ(Do("click HeaderCanvas/NicknamePanel"), "ok\n");
  // The one rename is spent, usernameChange being 1 by now: the panel still opens, but its field
  // refuses the typing.
  EXPECT_TRUE(Has(Do("type ProfileCanvas/ChangeNamePanel/Name Again"), "refused"));
}

TEST_F(ProfileConsoleTest, TheQuestsStartFromZeroAndAPartnerButtonOpensItsAddress) {
  ASSERT_EQ(Do("click MenuCanvas/ActionButtons/QuestButton"), "ok\n");
  const std::string screen = Do("screen");
  EXPECT_TRUE(Has(screen, "GarageCanvas/QuestScreen/Quests/Duels/Count \"0/5\"")) << screen;
  EXPECT_TRUE(Has(screen, "GarageCanvas/QuestScreen/Quests/King/Count \"0/3\"")) << screen;
  // The hex after the sprite is the tint, red to alpha: white at 0x66, which is 102 of 255 or 40
  // percent.
  EXPECT_TRUE(Has(screen, "image GarageCanvas/QuestScreen/Quests/Key/Mark \"ui/quest_mark\" FFFFFF66\n")) << "not yet done";
  ASSERT_EQ(Do("click HeaderCanvas/PartnersPanel/uz"), "ok\n");
  EXPECT_TRUE(Has(Do("log 5"), "[Device] open address https://partner-uz.kestrin.example/"));
}

}  // namespace
