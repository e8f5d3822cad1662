/*
 * Checks that labels on screen follow the game's language. A label is built with a localiser
 * holding a key, the text comes from the tables under that key, and a change of language reaches
 * live labels through onLanguageChanged. The tables' language is set here in three ways: from the
 * device, from a code stored in the preferences, or by calling SetLanguage. The stored code is
 * picked up when a label is created, so the tests store it first and build the label afterwards.
 */
#include "game/core/localize_text_gui.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/text_label.h"
#include "scenes/ui_builders.h"
#include "support/game_fixture.h"

namespace {

using engine::ui::Localization;
using engine::ui::TextLabel;
using game::LocalizeTextGUI;

class LocalizeTextGuiTest : public testing_support::GameTest {
 protected:
  Localization& Tables() { return Localization::Of(world()); }
  // Writes the preference alone; the tables keep their language until a label is created or
  // SetLanguage is called.
  void StoreLanguage(const std::string& code) { storage().Prefs().SetString("language", code); }
  std::string TextIn(const char* language, const char* key) { return Tables().TableOf(language).at(key); }

  // A fixed label with its localiser, wired like a scene does before anything wakes.
  TextLabel& Label(const std::string& key) {
    const engine::World::ConstructionBatch batch(world());
    return scenes::ui::LocalizedLabel(world(), nullptr, "Label " + key, key);
  }

  // A kit button: the button object carries the localiser, its label sits on a child.
  TextLabel& KitButton(const std::string& key) {
    // The batch lasts until the function returns, so the key assigned after AddComponent is in
    // place before the localiser wakes.
    const engine::World::ConstructionBatch batch(world());
    engine::Object& object = world().CreateObject("Button " + key);
    object.AddComponent<engine::ui::Button>();
    TextLabel& label = world().CreateObject("Text", &object).AddComponent<TextLabel>();
    object.AddComponent<LocalizeTextGUI>().key = key;
    return label;
  }
};

TEST_F(LocalizeTextGuiTest, ChangingTheLanguageRefreshesEveryLiveLabelAtOnce) {
  TextLabel& exit = Label("Pause_Exit");
  TextLabel& sound = Label("Settings_Sound");
  TextLabel& resume = KitButton("Pause_Continue");
  EXPECT_EQ(exit.Text(), "Exit");
  EXPECT_EQ(resume.Text(), "Continue") << "the kit button's child label is filled";

  // What the pause menu does for "TR": store the code, switch the tables.
  StoreLanguage("TR");
  Tables().SetLanguage("Turkish");
  EXPECT_EQ(exit.Text(), TextIn("Turkish", "Pause_Exit")) << "no frame needed";
  EXPECT_EQ(sound.Text(), TextIn("Turkish", "Settings_Sound"));
  EXPECT_EQ(resume.Text(), TextIn("Turkish", "Pause_Continue"));
}

TEST_F(LocalizeTextGuiTest, ADestroyedLabelDropsItsSubscriptionAndAnInactiveOneStillFollows) {
  TextLabel& kept = Label("Pause_Exit");
  TextLabel& hidden = KitButton("Pause_Respawn");
  Label("Pause_Header");
  KitButton("Pause_RateUs");
  // One subscription for each localiser, whether it sits on the label itself or on a button above
  // it.
  EXPECT_EQ(Tables().onLanguageChanged.Count(), 4u);

  world().Destroy(*world().Find("Label Pause_Header"));
  world().Destroy(*world().Find("Button Pause_RateUs"));
  // The localiser is on the button, the parent of the label's object, so the button is what must
  // be deactivated.
  hidden.GetObject().Parent()->SetActive(false);
  Frames();
  EXPECT_EQ(Tables().onLanguageChanged.Count(), 2u);

  Tables().SetLanguage("Portuguese");
  EXPECT_EQ(kept.Text(), TextIn("Portuguese", "Pause_Exit"));
  EXPECT_EQ(hidden.Text(), TextIn("Portuguese", "Pause_Respawn")) << "subscribed from creation to destruction";
}

TEST_F(LocalizeTextGuiTest, AStoredLanguageCodeSelectsItsTableAtCreation) {
  // Codes may share a table: RU, BY and UA all give Russian. The match is case-sensitive, so "by"
  // selects nothing although "BY" does.
  const struct {
    const char* code;
    const char* language;  // English: the code changes nothing on this English device
  } cases[] = {
      {"EN", "English"}, {"TR", "Turkish"}, {"BR", "Portuguese"}, {"RU", "Russian"}, {"BY", "Russian"},
      {"UA", "Russian"}, {"UZ", "Uzbek"},   {"DE", "English"},    {"by", "English"}, {"", "English"},
  };
  for (const auto& c : cases) {
    // The row before may have left another language in the tables, and a code that selects nothing
    // would then keep it.
    Tables().SetLanguage("English");
    StoreLanguage(c.code);
    TextLabel& label = Label("Pause_Exit");
    EXPECT_EQ(Tables().CurrentLanguage(), c.language) << "code " << c.code;
    EXPECT_EQ(label.Text(), TextIn(c.language, "Pause_Exit")) << "code " << c.code;
  }
}

TEST_F(LocalizeTextGuiTest, ALabelMadeAfterThePreferenceChangedShowsTheStoredLanguage) {
  TextLabel& older = Label("Pause_Exit");
  Tables().SetLanguage("Turkish");  // the tables went elsewhere than the stored language
  StoreLanguage("BR");

  // Creating this label reads BR and moves the tables from Turkish to Portuguese, which raises the
  // event that the older label hears.
  TextLabel& newer = Label("Settings_Sound");
  EXPECT_EQ(newer.Text(), TextIn("Portuguese", "Settings_Sound"));
  EXPECT_EQ(older.Text(), TextIn("Portuguese", "Pause_Exit")) << "re-applying the stored language refreshes all";
}

TEST_F(LocalizeTextGuiTest, TheDeviceLanguageRulesUntilALanguageIsStored) {
  world().Device().language = "Russian";
  TextLabel& label = Label("Pause_Exit");
  EXPECT_EQ(label.Text(), "Выход");
}

TEST_F(LocalizeTextGuiTest, AMissingKeyShowsTheKeyAndAnObjectWithoutALabelIsReported) {
  TextLabel& label = Label("garage.not_in_tables");
  EXPECT_EQ(label.Text(), "garage.not_in_tables");

  {
    const engine::World::ConstructionBatch batch(world());
    // Without a label to fill, the localiser logs and does not subscribe, so the count below stays
    // at 1.
    world().CreateObject("Bare").AddComponent<LocalizeTextGUI>().key = "Pause_Exit";
  }
  EXPECT_EQ(LogCount("[LocalizeTextGUI] Bare has no text label or button label for \"Pause_Exit\""), 1u);
  EXPECT_EQ(Tables().onLanguageChanged.Count(), 1u) << "only the real label listens";
}

}  // namespace
