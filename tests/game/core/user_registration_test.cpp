/*
 * Runs the first start form through its real controls and checks what ends up in the preferences,
 * the save file and the text language. The boot derives country and language from the device, and
 * a submitted nickname completes the profile and leads on to the main scene. A later start finds
 * the stored profile and skips the form.
 */
#include <gtest/gtest.h>

#include "game/core/user_registration.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/ui_driver.h"
#include "support/game_fixture.h"

namespace {

// Object paths from the root of the start scene. Renaming an object there breaks the lookups that
// use them.
constexpr const char* kNickname = "RegistrationCanvas/Panel/Nickname";
constexpr const char* kSubmit = "RegistrationCanvas/Panel/Submit";
constexpr const char* kError = "RegistrationCanvas/Panel/NicknameError";

class UserRegistrationTest : public testing_support::GameTest {
 protected:
  // Each call builds a driver on the current world and destroys the one before, so use the
  // returned reference at once and do not keep it across calls.
  engine::ui::UiDriver& Driver() { return *(driver_ = std::make_unique<engine::ui::UiDriver>(world())); }
  // The fallback text tells a missing key apart from one stored as an empty string.
  std::string Pref(const std::string& key) { return storage().Prefs().GetString(key, "<none>"); }
  // The lookup results are used without a check, so the form must exist in the loaded scene.
  float ErrorAlpha() { return world().FindByPath(kError, true)->GetComponent<engine::ui::PanelGroup>()->Alpha(); }
  std::string Language() { return engine::ui::Localization::Of(world()).CurrentLanguage(); }

  std::unique_ptr<engine::ui::UiDriver> driver_;
};

// The device language is the input. Country and language are the codes expected in the
// preferences, and texts is the language the interface ends up in.
struct DeviceCase {
  const char* deviceLanguage;
  const char* country;
  const char* language;
  const char* texts;
};

class FirstStartTest : public UserRegistrationTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(FirstStartTest, CountryAndLanguageComeFromTheDevice) {
  // Must come before Boot, which picks country and language while the start scene comes up.
  world().Device().language = GetParam().deviceLanguage;
  Boot();
  EXPECT_EQ(Pref("country"), GetParam().country);
  EXPECT_EQ(Pref("language"), GetParam().language);
  EXPECT_EQ(Language(), GetParam().texts);
  EXPECT_EQ(Pref("username"), "<none>");
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Start") << "the form waits for a nickname";
}

// Codes follow the country and not the language name, so Portuguese is stored as BR. German has no
// entry of its own and falls back to UZ with Uzbek texts.
INSTANTIATE_TEST_SUITE_P(Devices, FirstStartTest,
                         ::testing::Values(DeviceCase{"English", "US", "EN", "English"},
                                           DeviceCase{"Portuguese", "BR", "BR", "Portuguese"},
                                           DeviceCase{"Russian", "RU", "RU", "Russian"},
                                           DeviceCase{"Turkish", "TR", "TR", "Turkish"},
                                           DeviceCase{"German", "UZ", "UZ", "Uzbek"}));

TEST_F(UserRegistrationTest, ANicknameCompletesTheProfileAndTheNextStartGoesStraightOn) {
  Boot();
  ASSERT_TRUE(Driver().Type(kNickname, "Dilnoza").ok);
  ASSERT_TRUE(Driver().Click(kSubmit).ok);
  // Behind the loading curtain.
  Seconds(1);
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Main");
  EXPECT_EQ(Pref("username"), "Dilnoza");

  // Nothing is typed or clicked after this restart, so reaching the main scene again depends on
  // the stored profile alone.
  Restart(true);
  Seconds(1);
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Main");
  EXPECT_EQ(Pref("username"), "Dilnoza");
  EXPECT_EQ(Pref("country"), "US");
}

TEST_F(UserRegistrationTest, AnEmptyNicknameShowsTheErrorAndStoresNothing) {
  Boot();
  ASSERT_TRUE(Driver().Click(kSubmit).ok);
  // Short enough to catch the fade in midway, which the two bounds on the alpha confirm.
  Seconds(0.1);
  EXPECT_GT(ErrorAlpha(), 0.f);
  EXPECT_LT(ErrorAlpha(), 1.f);
  ASSERT_TRUE(Driver().Click(kSubmit).ok) << "a second press while it fades in";
  EXPECT_FLOAT_EQ(ErrorAlpha(), 1.f) << "completes that fade at once";
  Seconds(2.0);
  EXPECT_FLOAT_EQ(ErrorAlpha(), 1.f) << "shown for 2 s of real time";
  Seconds(0.8);
  EXPECT_FLOAT_EQ(ErrorAlpha(), 0.f);
  EXPECT_EQ(Pref("username"), "<none>");
  EXPECT_EQ(world().Scenes().ActiveSceneName(), "Start");
}

TEST_F(UserRegistrationTest, LanguageCodesOutsideTheTableAreOnlyStored) {
  Boot();
  auto* form = world().FindObjectOfType<game::UserRegistration>();
  // BY switches the texts to Russian, while DE changes the stored code and leaves the texts as
  // they are. The second Russian below is therefore left over from this call.
  form->SetLanguage("BY");
  EXPECT_EQ(Pref("language"), "BY");
  EXPECT_EQ(Language(), "Russian");
  form->SetLanguage("DE");
  EXPECT_EQ(Pref("language"), "DE");
  EXPECT_EQ(Language(), "Russian");
}

TEST_F(UserRegistrationTest, AFreshInstallGetsASaveFileAndAnExistingOneIsLeftAlone) {
  Boot();
  EXPECT_TRUE(storage().Save().KeyExists("cars"));
  EXPECT_TRUE(storage().Save().KeyExists("TuningData"));

  testing_support::GameTest::Restart(false);
  // Removes one key and leaves the file with its other records. Were the defaults written whenever
  // a key is missing, cars would be back after the next start.
  ASSERT_TRUE(storage().Save().DeleteKey("cars"));
  Restart(false);
  EXPECT_FALSE(storage().Save().KeyExists("cars")) << "an existing save file is not touched";
}

}  // namespace
