/*
 * Runs the garage's name and country display inside a booted game. Enter seeds the preferences,
 * boots and waits for the garage; the tests then open the panel, edit its field and confirm or
 * close it. Outcomes are read from two sides: widgets for what the player sees, stored preferences
 * for what was kept. Enter has to come first, because the other helpers look objects up in the
 * world it brings up.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_driver.h"
#include "game/garage/player_info_ui.h"
#include "garage_fixture.h"

namespace {

constexpr const char* kPanel = "ProfileCanvas/ChangeNamePanel";
constexpr const char* kField = "ProfileCanvas/ChangeNamePanel/Name";
constexpr const char* kOpen = "HeaderCanvas/NicknamePanel";

class ProfilePanelTest : public testing_support::GarageTest {
 protected:
  // A registered player with this country stored (none: no country at all).
  void Enter(const std::optional<std::string>& country = "US") {
    storage().Prefs().SetString("username", "Tester");
    storage().Prefs().SetString("language", "EN");
    // Even the case without a country boots with US; its key is deleted once the garage is up.
    storage().Prefs().SetString("country", country.value_or("US"));
    Boot();
    WaitForGarage();
    if (!country) {
      // An install from before the country was asked: the garage opens again without one.
      storage().Prefs().DeleteKey("country");
      // The first load ran with US stored, so the scene is loaded again to start the panel with
      // the key gone.
      Load("Main");
      Frames(2);
    }
  }
  // Looked up on each call, so it also finds the new object after a reload or restart. The garage
  // must be loaded, since the result is dereferenced unchecked.
  game::PlayerInfoUI& Profile() { return *world().FindObjectOfType<game::PlayerInfoUI>(); }
  // Returns the result instead of asserting it, because one test expects a locked field to refuse
  // typing. The lambda lets the driver pass game time through the fixture.
  engine::ui::UiResult Type(const std::string& text) {
    engine::ui::UiDriver driver(world(), [this](double seconds) { Seconds(seconds); });
    const engine::ui::UiResult result = driver.Type(kField, text);
    Frames();
    return result;
  }
  [[nodiscard]] std::string Field() { return Profile()._inputFiled->Text(); }
};

class FlagTest : public ProfilePanelTest,
                 public ::testing::WithParamInterface<std::pair<std::optional<std::string>, std::string>> {};

TEST_P(FlagTest, FollowsTheStoredCountry) {
  Enter(GetParam().first);
  EXPECT_EQ(Profile()._flag->Sprite(), GetParam().second);
  EXPECT_EQ(Field(), "Tester");
}

// DE is a stored country that still shows flags/US, the same fallback as no country at all.
INSTANTIATE_TEST_SUITE_P(Countries, FlagTest,
                         ::testing::Values(std::pair{std::optional<std::string>("RU"), std::string("flags/RU")},
                                           std::pair{std::optional<std::string>("UZ"), std::string("flags/UZ")},
                                           std::pair{std::optional<std::string>("TR"), std::string("flags/TR")},
                                           std::pair{std::optional<std::string>("BR"), std::string("flags/BR")},
                                           std::pair{std::optional<std::string>("DE"), std::string("flags/US")},
                                           std::pair{std::optional<std::string>(), std::string("flags/US")}));

TEST_F(ProfilePanelTest, RenamesOnceAndTheRenameSurvivesAKill) {
  Enter();
  EXPECT_FALSE(Shown(kPanel));
  ASSERT_TRUE(Click(kOpen).ok);
  ASSERT_TRUE(Shown(kPanel));
  ASSERT_TRUE(Type("Drifter").ok);
  ASSERT_TRUE(Click(std::string(kPanel) + "/ConfirmButton").ok);
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(storage().Prefs().GetString("username"), "Drifter");
  EXPECT_EQ(storage().Prefs().GetString("PlayerName"), "Drifter") << "the account's name follows";

  // Reopened, the field is locked; a rename pushed past the lock is refused all the same.
  ASSERT_TRUE(Click(kOpen).ok);
  EXPECT_FALSE(Type("Second").ok);
  Profile()._inputFiled->SetText("Second");
  Profile().ChangeName();
  EXPECT_EQ(storage().Prefs().GetString("username"), "Drifter");

  Restart(false);
  WaitForGarage();
  EXPECT_EQ(storage().Prefs().GetString("username"), "Drifter");
  // The mark of the spent rename: 1 once the name was changed, and no key at all before that.
  EXPECT_EQ(storage().Prefs().GetInt("usernameChange", 0), 1);
  EXPECT_EQ(Field(), "Drifter");
}

TEST_F(ProfilePanelTest, ABlankNameChangesNothingAndClosingDropsAnUnconfirmedEdit) {
  Enter();
  ASSERT_TRUE(Click(kOpen).ok);
  // Spaces of every kind, line and paragraph breaks and the control characters that act as spaces.
  for (const char* blank : {"   ", "\u00A0\u00A0", "\u3000", "\u2003\u202F", "\t\r\n", "\u2028\u2029", "\u0085"}) {
    Profile()._inputFiled->SetText(blank);
    // A refused name leaves the panel open, so the next round can confirm again without reopening
    // it.
    ASSERT_TRUE(Click(std::string(kPanel) + "/ConfirmButton").ok);
    EXPECT_TRUE(Shown(kPanel)) << blank;
    EXPECT_EQ(storage().Prefs().GetString("username"), "Tester") << blank;
    // Asks for the key itself, as a read with a default could not tell a stored 0 from no key.
    EXPECT_FALSE(storage().Prefs().HasKey("usernameChange")) << blank;
  }

  ASSERT_TRUE(Type("Unsure").ok);
  ASSERT_TRUE(Click(std::string(kPanel) + "/CloseButton").ok);
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(Field(), "Tester");
  ASSERT_TRUE(Click(kOpen).ok);
  EXPECT_TRUE(Type("Later").ok) << "no rename yet: the field stays open";
}

TEST_F(ProfilePanelTest, TheNameFieldTakesTwelveCharactersOfAnyScript) {
  Enter();
  ASSERT_TRUE(Click(kOpen).ok);
  ASSERT_TRUE(Type("АлександрВеликийЦарь").ok);  // 20 letters, 40 bytes
  // The limit counts characters, not bytes: nine letters of the first word and three of the next
  // remain, which is 24 bytes in UTF-8.
  EXPECT_EQ(Field(), "АлександрВел");
  ASSERT_TRUE(Click(std::string(kPanel) + "/ConfirmButton").ok);
  EXPECT_EQ(storage().Prefs().GetString("username"), "АлександрВел");
  EXPECT_EQ(storage().Prefs().GetString("PlayerName"), "АлександрВел") << "and so does the account's name";
}

TEST_F(ProfilePanelTest, TheRatingButtonShowsTheLeaderboardPanel) {
  Enter();
  EXPECT_FALSE(Shown("LeaderboardCanvas/LeaderboardPanel"));
  const std::size_t clicks = Clicks();
  Profile().OnRatingButtonClick();
  Frames();
  EXPECT_TRUE(Shown("LeaderboardCanvas/LeaderboardPanel"));
  EXPECT_EQ(Clicks(), clicks + 1);
  // No Cups key is stored in this test, and the panel opens all the same; the log line shows that
  // this path was taken.
  EXPECT_GT(LogCount("PF: skip leaderboard — no 'Cups' key yet"), 0u);
}

}  // namespace
