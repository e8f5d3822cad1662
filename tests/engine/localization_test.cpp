/*
 * Checks the language tables in two ways: the shipped ones for complete and matching texts, and
 * the lookup code for its behaviour when languages change or data is bad. Tests reach the tables
 * through the world, read them directly or by key in the current language, and use the world's log
 * to see which warnings were given. One test writes its own small tables into a temporary folder
 * and redirects the game data there through an environment variable before loading.
 */
#include "engine/ui/localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "engine/core/world.h"
#include "support/world_fixture.h"

namespace {

using engine::ui::Localization;

// Returns the distinct numbered placeholders of a text, so order and repetition do not count:
// "{0}/{1}" and "{1} of {0}" give the same set. That leaves translators free to rearrange a
// sentence but not to lose or add a value.
std::set<std::string> Placeholders(const std::string& text) {
  static const std::regex kPlaceholder(R"(\{\d+\})");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

class LocalizationTest : public testing_support::WorldTest {
 protected:
  Localization& Tables() { return Localization::Of(world()); }
};

TEST_F(LocalizationTest, EveryTableHasEveryKeyWithATextAndTheSamePlaceholders) {
  Tables().LoadTables();
  // Keys are gathered from all the tables, not just the English one, so a key present in a single
  // language is reported as lacking in the others.
  std::set<std::string> keys;
  for (const auto& language : Localization::kLanguages) {
    const Localization::Table& table = Tables().TableOf(language.name);
    EXPECT_FALSE(table.empty()) << language.file << " was not read";
    for (const auto& [key, text] : table) keys.insert(key);
  }
  const Localization::Table& english = Tables().TableOf("English");
  for (const std::string& key : keys) {
    const auto reference = english.find(key);
    for (const auto& language : Localization::kLanguages) {
      const Localization::Table& table = Tables().TableOf(language.name);
      const auto found = table.find(key);
      if (found == table.end()) {
        ADD_FAILURE() << language.file << " lacks \"" << key << "\"";
        // There is no text to inspect here; moving on lets one run report the gaps in the
        // remaining languages too.
        continue;
      }
      EXPECT_FALSE(found->second.empty()) << language.file << " has an empty text for \"" << key << "\"";
      // A key that English lacks has nothing to be compared with, and the check above has already
      // reported it.
      if (reference != english.end()) {
        EXPECT_EQ(Placeholders(found->second), Placeholders(reference->second))
            << "placeholders of \"" << key << "\" differ between " << language.file << " and English";
      }
    }
  }
  EXPECT_FALSE(world().GetLog().Contains("[Localization]")) << "the shipped tables load cleanly";
}

TEST_F(LocalizationTest, TheTablesHoldEveryKeyTheGameLooksUp) {
  Tables().LoadTables();
  const Localization::Table& english = Tables().TableOf("English");
  for (const char* key :
       {"AdPause_Header", "AdPause_Desc", "iap.ok", "nickname.default", "number.error.title", "number.error.des",
        "multiplayer.error.connection.header", "multiplayer.error.connection.desc", "multiplayer.error.noname.title",
        "multiplayer.error.noname.des", "multiplayer.error.alreadyname", "multiplayer.error.alreadyname.des",
        "multiplayer.error.roomfull.title", "multiplayer.error.roomfull.desc", "multiplayer.joinplayer", "king.ready",
        "king.waiting", "king.zone.warning", "king.place_format", "duel.ready", "duel.waiting", "Pause_Header",
        "Settings_Sound", "Settings_Vibrate", "Pause_Continue", "Pause_Respawn", "Pause_RateUs", "Pause_Exit",
        "Settings_Quality", "Settings_QualityLow", "Settings_QualityNormal", "Settings_QualityHigh", "money.free"}) {
    // A failed expectation does not stop the loop, so one run names all the missing keys.
    EXPECT_TRUE(english.contains(key)) << key;
  }
  // The King texts keep the Russian the managers fall back on.
  const Localization::Table& russian = Tables().TableOf("Russian");
  EXPECT_EQ(russian.at("king.ready"), "Готово к старту");
  EXPECT_EQ(russian.at("king.waiting"), "Ожидаем игроков...");
  EXPECT_EQ(russian.at("king.zone.warning"), "Зона уменьшится через {0}");
  EXPECT_EQ(russian.at("king.place_format"), "Ваше место: {0}/{1}");
}

TEST(LocalizationDeviceTest, TheFirstLanguageIsTheDevicesWhenTheGameHasIt) {
  // The match is exact: "russian" in lower case falls back to English, just as the unsupported
  // "German" and an empty name do.
  const struct {
    const char* device;
    const char* expected;
  } cases[] = {
      {"English", "English"}, {"Russian", "Russian"}, {"Uzbek", "Uzbek"},     {"Turkish", "Turkish"},
      {"Portuguese", "Portuguese"}, {"German", "English"}, {"russian", "English"}, {"", "English"},
  };
  for (const auto& c : cases) {
    engine::WorldOptions options;
    // The device language goes in through the options, so it must be set before the world is
    // constructed.
    options.device.language = c.device;
    engine::World world(options);
    const engine::World::Scope scope(world);
    EXPECT_EQ(Localization::Of(world).CurrentLanguage(), c.expected) << "device " << c.device;
  }
}

TEST_F(LocalizationTest, TextsFollowTheLanguageAndTheNoticeComesOncePerChange) {
  struct Listener {
    int heard = 0;
    void Changed() { ++heard; }
  } listener;
  // Registered by object address and method; the same pair is needed to take it off again further
  // down.
  Tables().onLanguageChanged.Add(&listener, &Listener::Changed);

  EXPECT_EQ(Tables().GetText("Pause_Exit"), "Exit") << "lookups load the tables themselves";
  EXPECT_TRUE(Tables().SetLanguage("Russian"));
  EXPECT_EQ(Tables().GetText("Pause_Exit"), "Выход");
  EXPECT_EQ(listener.heard, 1);

  // Returns true although nothing changes: the result says that the language is known, not that a
  // switch took place.
  EXPECT_TRUE(Tables().SetLanguage("Russian"));
  EXPECT_EQ(listener.heard, 1) << "no change, no notice";

  EXPECT_FALSE(Tables().SetLanguage("Klingon"));
  EXPECT_FALSE(Tables().SetLanguage("RU")) << "codes are the game's business, names are ours";
  // A refused name leaves the earlier choice in force and sends no notice.
  EXPECT_EQ(Tables().CurrentLanguage(), "Russian");
  EXPECT_EQ(listener.heard, 1);
  EXPECT_TRUE(Logged("[Localization] Unknown language \"Klingon\""));

  Tables().onLanguageChanged.Remove(&listener, &Listener::Changed);
  EXPECT_TRUE(Tables().SetLanguage("Uzbek"));
  EXPECT_EQ(listener.heard, 1) << "a removed listener hears nothing";
}

TEST_F(LocalizationTest, AMissingKeyShowsItselfWithOneWarningPerKey) {
  EXPECT_EQ(Tables().GetText("garage.no_such_text"), "garage.no_such_text");
  EXPECT_EQ(Tables().GetText("garage.no_such_text"), "garage.no_such_text");
  // Changing the language does not reset the memory of keys already warned about. The first key is
  // looked up three times across two languages and still logs one line.
  Tables().SetLanguage("Turkish");
  EXPECT_EQ(Tables().GetText("garage.no_such_text"), "garage.no_such_text");
  EXPECT_EQ(Tables().GetText("garage.other_text"), "garage.other_text");
  EXPECT_EQ(world().GetLog().Count("[Localization] No text for \"garage.no_such_text\""), 1u);
  EXPECT_EQ(world().GetLog().Count("[Localization] No text for \"garage.other_text\""), 1u);
}

// Points the game data at a folder of the test's own for the test's length.
class GameDataOverride {
 public:
  explicit GameDataOverride(const std::filesystem::path& dir) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the variable.
    if (const char* old = std::getenv("KESTRIN_GAME_DATA")) previous_ = old;
    setenv("KESTRIN_GAME_DATA", dir.c_str(), 1);
  }
  // Not copyable, since each copy would restore the variable in its own destructor.
  GameDataOverride(const GameDataOverride&) = delete;
  GameDataOverride& operator=(const GameDataOverride&) = delete;
  ~GameDataOverride() {
    if (previous_.empty()) {
      // A variable that did not exist before is removed again rather than left behind as an empty
      // string.
      unsetenv("KESTRIN_GAME_DATA");
    } else {
      setenv("KESTRIN_GAME_DATA", previous_.c_str(), 1);
    }
  }

 private:
  std::string previous_;
};

TEST_F(LocalizationTest, ABrokenTableIsReportedAndItsLanguageShowsKeys) {
  // Declared before the override, so it is destroyed after it: the variable is put back while the
  // folder object still exists.
  const testing_support::TempDir data;
  std::filesystem::create_directories(data.Path() / "localization");
  const auto write = [&](const char* file, const char* text) {
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the tables are loaded.
    std::ofstream(data.Path() / "localization" / file) << text;
  };
  // The files fail in different ways: here one value has the wrong type and costs only its own
  // key, the next is cut off inside a string, and the third is valid JSON but an array.
  write("en.json", R"({"Pause_Exit": "Exit", "Pause_Header": 5})");
  write("ru.json", R"({"Pause_Exit": "Вых)");
  write("uz.json", R"(["Chiqish"])");
  write("tr.json", R"({"Pause_Exit": "Çıkış"})");  // pt.json is missing
  const GameDataOverride override(data.Path());

  Tables().LoadTables();
  EXPECT_EQ(Tables().GetText("Pause_Exit"), "Exit");
  EXPECT_EQ(Tables().GetText("Pause_Header"), "Pause_Header") << "a text that is not a string is left out";
  for (const char* language : {"Russian", "Uzbek", "Portuguese"}) {
    Tables().SetLanguage(language);
    // The English table does hold "Exit" for this key, yet the key itself is shown: a language
    // whose table failed can still be chosen, and its lookups do not borrow from English.
    EXPECT_EQ(Tables().GetText("Pause_Exit"), "Pause_Exit") << language;
    EXPECT_TRUE(Tables().TableOf(language).empty()) << language;
  }
  Tables().SetLanguage("Turkish");
  // An intact table still works although others in the same load were broken or absent.
  EXPECT_EQ(Tables().GetText("Pause_Exit"), "Çıkış");
  EXPECT_TRUE(Logged("[Localization] localization/en.json: the text of \"Pause_Header\" is not a string"));
  EXPECT_TRUE(Logged("[Localization] localization/ru.json is not a JSON object of texts"));
  EXPECT_TRUE(Logged("[Localization] localization/uz.json is not a JSON object of texts"));
  EXPECT_TRUE(Logged("Game data missing"));
}

}  // namespace
