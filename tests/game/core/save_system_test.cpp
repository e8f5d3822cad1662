/*
 * Checks how the tuning record survives loading, migrating, saving and restarting. Most tests put
 * a "TuningData" member in a save file, boot the game on it and compare the live record with a
 * fresh one changed by hand. They then save and restart, so the written form is tested as well as
 * the loaded one. Other tests cover the moments that trigger a write, failed writes, reloads and
 * the order of cars in the file. The live record is reached by reference through SaveSystem, so a
 * test copies it before an action it wants to compare across.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/global_game_constants.h"
#include "game/core/save_system.h"
#include "game/core/tuning_save_data.h"
#include "support/game_fixture.h"

namespace game {
// Failures show the record, not its bytes.
void PrintTo(const TuningSaveData& data, std::ostream* out) { *out << nlohmann::json(data).dump(); }
}  // namespace game

namespace {

namespace fs = std::filesystem;
using game::CarTuningData;
using game::GlobalGameConstants;
using game::SaveSystem;
using game::TuningSaveData;
using nlohmann::json;

// Binary mode keeps the bytes unchanged, so a kept record can be compared exactly with the text
// that was stored. A missing or empty file gives an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


// A JSON array of `count` flags with the given indices set.
std::string Flags(std::size_t count, std::initializer_list<std::size_t> set) {
  // Flags(4, {0, 3}) gives [true,false,false,true]. Indices must stay below count, because writing
  // past the end of a JSON array extends it, with null in the gaps.
  json flags = json::array();
  for (std::size_t i = 0; i < count; ++i) flags.push_back(false);
  for (const std::size_t i : set) flags[i] = true;
  return flags.dump();
}

// The lookup uses at(), so the record must already hold an entry for each catalogue name, as a
// fresh TuningSaveData does. Entries outside the catalogue are not visited.
void ForEveryCatalogueCar(TuningSaveData& data, const std::function<void(CarTuningData&)>& change) {
  for (const std::string_view name : GlobalGameConstants::CarNames) change(data.CarsTuningData.at(std::string(name)));
}

class SaveSystemTest : public testing_support::GameTest {
 protected:
  TuningSaveData& Live() { return SaveSystem::Instance()->TuningData; }
  // An absent member comes back as JSON null, which differs from a serialised record, so a
  // comparison fails instead of reading an empty optional.
  json Stored() { return storage().Save().LoadRaw("TuningData").value_or(json()); }
};

// --- stored record -> record after load ---

struct LoadCase {
  const char* name;
  // Kept as raw text and not as parsed JSON, so the copy kept aside can be compared byte for byte.
  // Without a value the save file is just {}.
  std::optional<std::string> stored;  // the text of the "TuningData" member, if any
  // Left empty when the load should end in an unchanged fresh record.
  std::function<void(TuningSaveData&)> expect;  // applied to a fresh record
  bool keptAside = false;
  // When set, this text must be logged exactly once. LoadFailedWarning is passed through data(),
  // so its characters must end in a null.
  const char* warning = nullptr;
};
void PrintTo(const LoadCase& loadCase, std::ostream* out) { *out << loadCase.name; }

class TuningRecordLoadTest : public SaveSystemTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(TuningRecordLoadTest, IsRepairedMigratedAndNeverLost) {
  const LoadCase& loadCase = GetParam();
  const std::string stored = loadCase.stored.value_or("");
  BootOnSaveFile(loadCase.stored ? "{\"TuningData\": " + stored + "}" : "{}");

  // The expectation starts from a default record, so a case names only what differs from stock.
  // Fields a case does not mention are thereby checked for their defaults too.
  TuningSaveData expected;
  if (loadCase.expect) loadCase.expect(expected);
  EXPECT_EQ(Live(), expected);

  const std::vector<fs::path> kept = KeptAsideRecords("TuningData");
  if (loadCase.keptAside) {
    // Stops the test here if there is no copy, since the next line reads the first element.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadText(kept[0]), stored) << "the player's record is recoverable as it stood";
  } else {
    EXPECT_TRUE(kept.empty());
  }
  // Checked for each case, not just those expecting this warning. The case with a broken Cobalt
  // entry expects its own warning once and this one zero times, which shows that the record as a
  // whole was still accepted.
  EXPECT_EQ(LogCount(std::string(SaveSystem::LoadFailedWarning)),
            loadCase.warning != nullptr && std::string(loadCase.warning) == SaveSystem::LoadFailedWarning ? 1u : 0u);
  if (loadCase.warning != nullptr) {
    EXPECT_EQ(LogCount(loadCase.warning), 1u);
  }

  // The next save writes the repaired record, which loads back as it is.
  ASSERT_TRUE(SaveSystem::Instance()->Save());
  // The stored form must equal the expected record, and reading it again must not create another
  // kept copy. A repair that left something unreadable would raise the count on the second load.
  EXPECT_EQ(Stored(), json(expected));
  Restart(false);
  EXPECT_EQ(Live(), expected);
  EXPECT_EQ(KeptAsideRecords("TuningData").size(), kept.size());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TuningRecordLoadTest,
    ::testing::Values(
        LoadCase{"MissingKeyGivesEveryCarStockAtLevelZero", std::nullopt, {}},
        LoadCase{"ShorterCatalogueGetsFreshEntriesAndKeepsTheOldOnes",
                 R"({"CarsTuningData": {"Cobalt": {"SpeedLevel": 2, "NosLevel": 3, "Spoilers": [true, false, true]},
                                        "Spark": {"Stickers": [true, true], "BreakLevel": 1}}})",
                 [](TuningSaveData& d) {
                   // The stored arrays also have index 0 set, but the expectation leaves it out
                   // because a fresh car already owns the stock option there. Spark's [true, true]
                   // therefore differs from fresh only at index 1.
                   auto& cobalt = d.CarsTuningData.at("Cobalt");
                   cobalt.SpeedLevel = 2;
                   cobalt.NosLevel = 3;
                   cobalt.Spoilers[2] = true;
                   auto& spark = d.CarsTuningData.at("Spark");
                   spark.Stickers[1] = true;
                   spark.BreakLevel = 1;
                 }},
        LoadCase{"AccountSpoilerReachesEveryCarAlsoOnesAddedLater",
                 R"({"Spoilers": [true, false, false, true], "CarsTuningData": {"Cobalt": {}}})",
                 [](TuningSaveData& d) {
                   // The account array stays four flags long as stored, while its index 3 is
                   // copied to the cars, including those the stored map does not name.
                   d.Spoilers = {true, false, false, true};
                   ForEveryCatalogueCar(d, [](CarTuningData& car) { car.Spoilers[3] = true; });
                 }},
        LoadCase{"AccountFlagsFrom16OnHaveNoEffect",
                 R"({"WheelForms": )" + Flags(32, {0, 16, 31}) + R"(, "Honks": )" + Flags(32, {0, 15, 20}) + "}",
                 [](TuningSaveData& d) {
                   // Only indices below 16 reach the cars. Honk 15 is copied and honk 20 is not,
                   // and wheel forms 16 and 31 stay in the account array alone.
                   d.WheelForms = CarTuningData::StockOnly(32);
                   d.WheelForms[16] = d.WheelForms[31] = true;
                   d.Honks = CarTuningData::StockOnly(32);
                   d.Honks[15] = d.Honks[20] = true;
                   ForEveryCatalogueCar(d, [](CarTuningData& car) { car.Honks[15] = true; });
                 }},
        LoadCase{"EmptyMapIsRebuiltThenGetsTheAccountFlags", R"({"Honks": [true, true], "CarsTuningData": {}})",
                 [](TuningSaveData& d) {
                   d.Honks = {true, true};
                   ForEveryCatalogueCar(d, [](CarTuningData& car) { car.Honks[1] = true; });
                 }},
        LoadCase{"EntryOutsideTheCatalogueStaysUntouched",
                 R"({"Stickers": [true, false, true], "CarsTuningData": {"Prototype": {"BreakLevel": 2}}})",
                 [](TuningSaveData& d) {
                   d.Stickers = {true, false, true};
                   ForEveryCatalogueCar(d, [](CarTuningData& car) { car.Stickers[2] = true; });
                   // Such an entry is held as compact JSON text, so the space after the colon is
                   // gone. Account sticker 2 is not added to it.
                   d.OtherCarsTuningData = {{"Prototype", R"({"BreakLevel":2})"}};
                 }},
        // Not the game's to judge: an entry it never reads is neither repaired nor kept aside.
        LoadCase{"EntriesOutsideTheCatalogueAreCarriedAsStoredWhateverTheyHold",
                 R"({"CarsTuningData": {"Bare": 7, "Gone": null, "Prototype": {"SpeedLevel": "fast", "Wings": [1, 2]},
                                        "Cobalt": {"NosLevel": 1}}})",
                 [](TuningSaveData& d) {
                   // Text in SpeedLevel would make a catalogue entry unreadable, yet here it
                   // causes no warning and no kept copy.
                   d.CarsTuningData.at("Cobalt").NosLevel = 1;
                   d.OtherCarsTuningData = {
                       {"Bare", "7"}, {"Gone", "null"}, {"Prototype", R"({"SpeedLevel":"fast","Wings":[1,2]})"}};
                 }},
        LoadCase{"AccountWheelFormsShorterThanTwoStopTheCopy", R"({"WheelForms": [true], "Spoilers": [true, true]})",
                 [](TuningSaveData& d) {
                   // One wheel form flag is below the minimum of two, so spoiler 1 stays with the
                   // account and no car receives it. Both account arrays still load as stored.
                   d.WheelForms = {true};
                   d.Spoilers = {true, true};
                 }},
        LoadCase{"ShortArraysAreReadAsFarAsTheyReach",
                 R"({"Antennas": [true, false, true], "Flashlights": [], "CarsTuningData": {"Cobalt": {"Antennas": [true]}}})",
                 [](TuningSaveData& d) {
                   // Cobalt stores a single antenna flag but must still take account antenna 2, so
                   // its short array is filled up to full length. The empty account Flashlights
                   // array stays empty.
                   d.Antennas = {true, false, true};
                   d.Flashlights = {};
                   ForEveryCatalogueCar(d, [](CarTuningData& car) { car.Antennas[2] = true; });
                 }},
        LoadCase{"BrokenOrNullCarEntryIsFreshTheOthersAreKept",
                 R"({"Spoilers": [true, true], "CarsTuningData": {"Cobalt": {"SpeedLevel": "fast", "NosLevel": 2},
                     "Spark": {"ControlLevel": 1}, "Damas": null, "Onix": {"Honks": [true, 1]}}})",
                 [](TuningSaveData& d) {
                   // One bad field discards the whole car entry, so Cobalt loses NosLevel 2 along
                   // with the unreadable speed. The account spoiler still reaches the cars that
                   // were reset, and the original record is kept aside because data was dropped.
                   d.Spoilers = {true, true};
                   d.CarsTuningData.at("Spark").ControlLevel = 1;
                   ForEveryCatalogueCar(d, [](CarTuningData& car) { car.Spoilers[1] = true; });
                 },
                 true, "[SaveSystem] TuningData of \"Cobalt\" could not be read"},
        LoadCase{"RecordOfAnotherTypeIsKeptAsideAndFreshIsUsed", R"("corrupted")", {}, true,
                 SaveSystem::LoadFailedWarning.data()},
        LoadCase{"AccountArrayOfAnotherTypeIsKeptAsideAndFreshIsUsed",
                 R"({"WheelForms": 5, "CarsTuningData": {"Cobalt": {"SpeedLevel": 3}}})", {}, true,
                 SaveSystem::LoadFailedWarning.data()},
        LoadCase{"MapOfAnotherTypeIsKeptAsideAndFreshIsUsed", R"({"CarsTuningData": [1, 2]})", {}, true,
                 SaveSystem::LoadFailedWarning.data()}),
    [](const ::testing::TestParamInfo<LoadCase>& param) { return std::string(param.param.name); });

TEST_F(SaveSystemTest, ThousandsOfEntriesOutsideTheCatalogueComeBackAsStoredNotExpanded) {
  json cars = json::object();
  for (int i = 0; i < 5000; ++i) cars["Prototype " + std::to_string(i)] = json{{"BreakLevel", i % 4}};
  BootOnSaveFile(json{{"TuningData", {{"CarsTuningData", cars}}}}.dump());
  // Measured before saving, because the save replaces this file.
  const std::uintmax_t storedSize = fs::file_size(SaveFilePath());

  ASSERT_TRUE(SaveSystem::Instance()->Save());
  const json written = RecordOnDisk("TuningData").value_or(json()).at("CarsTuningData");
  for (const auto& [name, entry] : cars.items()) ASSERT_EQ(written.at(name), entry) << name;
  // The sum holds because none of the generated names is in the catalogue: 5000 stored entries
  // plus one for each catalogue car.
  EXPECT_EQ(written.size(), cars.size() + GlobalGameConstants::CarNames.size());
  // Each of them filled up with a whole car's options would make the file some fifty times larger.
  EXPECT_LT(fs::file_size(SaveFilePath()), 4 * storedSize);
  EXPECT_TRUE(KeptAsideRecords("TuningData").empty());
}

TEST_F(SaveSystemTest, TheLoadWarningCarriesTheFailure) {
  BootOnSaveFile(R"({"TuningData": {"WheelForms": 5}})");
  EXPECT_EQ(LogCount(std::string(SaveSystem::LoadFailedWarning) + "WheelForms: expected an array of true and false"), 1u);
}

// --- when the record is written ---

struct SaveMoment {
  const char* name;
  std::function<void(engine::World&)> happen;
};
void PrintTo(const SaveMoment& moment, std::ostream* out) { *out << moment.name; }

class TuningRecordSaveTest : public SaveSystemTest, public ::testing::WithParamInterface<SaveMoment> {};

TEST_P(TuningRecordSaveTest, WritesTheRecordInItsStateAtThatMoment) {
  Boot();
  // A tuning window bought something and has not saved yet.
  CarTuningData& supra = Live().CarsTuningData.at("Supra");
  supra.Spoilers[5] = true;
  supra.AccelerationLevel = 2;
  // A copy, since Live() refers to the record that the coming steps may change.
  const TuningSaveData bought = Live();
  // Makes sure the purchase is not on disk yet. Otherwise the comparison after the restart would
  // pass without the moment writing anything.
  ASSERT_NE(Stored(), json(bought));

  GetParam().happen(world());

  Restart(false);
  EXPECT_EQ(Live(), bought);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, TuningRecordSaveTest,
    ::testing::Values(SaveMoment{"Disabled", [](engine::World&) { SaveSystem::Instance()->SetEnabled(false); }},
                      SaveMoment{"FocusLost", [](engine::World& w) { w.SetFocus(false); }},
                      SaveMoment{"Quit", [](engine::World& w) { w.Quit(); }}),
    [](const ::testing::TestParamInfo<SaveMoment>& param) { return std::string(param.param.name); });

TEST_F(SaveSystemTest, AStartToTheGarageAndAQuitThatChangeNothingLeaveTheSaveFileAsItWas) {
  RegisterPlayer();
  Boot();
  WaitForMain();
  world().Quit();
  // Every write puts a new file in place, so the file's inode tells whether it was written.
  const auto inode = [this] {
    struct stat info {};
    // Zero stands for a file that is not there. The assertion on the first inode rules that value
    // out, so two missing files cannot pass as an unchanged one.
    return ::stat(SaveFilePath().c_str(), &info) == 0 ? info.st_ino : 0;
  };
  const ino_t written = inode();
  ASSERT_NE(written, 0u);

  Restart(false);
  WaitForMain();
  world().Quit();
  EXPECT_EQ(inode(), written);
}

TEST_F(SaveSystemTest, EveryEnableLoadsTheStoredRecordAgain) {
  Boot();
  SaveSystem& system = *SaveSystem::Instance();
  system.SetEnabled(false);
  // Another writer grants an account-wide sticker while the system is off.
  json stored = Stored();
  // This has to follow the disabling, which writes the live record and would overwrite the grant.
  // The flag is set on the account array but checked on a car, so the test needs both the reload
  // and the copy to the cars.
  stored["Stickers"][4] = true;
  ASSERT_TRUE(storage().Save().Save("TuningData", stored));

  system.SetEnabled(true);
  EXPECT_TRUE(Live().CarsTuningData.at("Chiron").Stickers[4]) << "loaded and migrated";
}

TEST_F(SaveSystemTest, AFailedSaveKeepsThePurchasesInMemoryUntilOneSucceeds) {
  Boot();
  SaveSystem& system = *SaveSystem::Instance();
  ASSERT_TRUE(system.Save());
  Live().CarsTuningData.at("GTR").NosLevel = 3;
  const TuningSaveData bought = Live();

  // The file cannot be replaced while a folder stands in its place.
  fs::remove(SaveFilePath());
  fs::create_directory(SaveFilePath());
  // Disabling tries to save and fails because of the folder. Enabling would normally load the
  // stored record, which here would drop the purchase, so the live one has to stay.
  system.SetEnabled(false);
  system.SetEnabled(true);
  EXPECT_EQ(Live(), bought) << "the reload does not go back to what the file held";
  EXPECT_EQ(LogCount("[SaveSystem] TuningData not reloaded"), 1u);

  // Removes the folder, which works because it is empty, so the next save can put a file there
  // again.
  fs::remove(SaveFilePath());
  EXPECT_TRUE(system.Save());
  Restart(false);
  EXPECT_EQ(Live(), bought);
}

TEST_F(SaveSystemTest, CarsAreWrittenInCatalogueOrderThenTheOthersInTheirStoredOrder) {
  BootOnSaveFile(R"({"TuningData": {"CarsTuningData": {"Zeta": {"BreakLevel": 1}, "Spark": {}, "Alpha": {}}}})");
  ASSERT_TRUE(SaveSystem::Instance()->Save());
  // Saving on both sides of a restart shows that the order also survives being loaded.
  Restart(false);
  ASSERT_TRUE(SaveSystem::Instance()->Save());
  const std::string text = ReadText(SaveFilePath());
  std::vector<std::string> names(GlobalGameConstants::CarNames.begin(), GlobalGameConstants::CarNames.end());
  // Spark was stored between the other two but belongs to the catalogue, so it takes its place
  // there. Zeta before Alpha shows stored order, since sorting would reverse them.
  names.insert(names.end(), {"Zeta", "Alpha"});
  std::size_t previous = 0;
  for (const std::string& name : names) {
    // The quotes and the colon make the match a key and not part of a longer name or a value. It
    // relies on the file being written without a space before the colon.
    const std::size_t at = text.find(json(name).dump() + ":");
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, previous) << name;
    previous = at;
  }
  EXPECT_EQ(RecordOnDisk("TuningData").value_or(json()).at("CarsTuningData").at("Zeta"), (json{{"BreakLevel", 1}}));
}

}  // namespace
