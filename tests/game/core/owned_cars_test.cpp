/*
 * Checks the list of owned cars from purchase to disk and back. BuyCar appends to the list in
 * memory and writes the "cars" record at once, and a start reads that record twice, the second
 * time about a third of a second later. Many tests therefore run the clock past that moment before
 * looking. An unreadable record leaves the list empty and is copied aside, while a failed save
 * makes the second load leave memory alone. Owned() shows the list in memory and StoredNames() the
 * record, so the two can be compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/cars_data.h"
#include "game/core/local_cars_data_storage.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using game::CarsData;
using game::LocalCarsDataStorage;
using game::PurchasedCar;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Binary mode keeps the bytes as they are for an exact comparison. A file that cannot be opened
// gives an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


// Keeps order and duplicates, because the tests compare the order of purchase.
std::vector<std::string> Names(const CarsData& data) {
  std::vector<std::string> names;
  for (const PurchasedCar& car : data.cars) names.push_back(car.carName);
  return names;
}

// Does not unsubscribe by itself: whoever adds it to OnBuyCar must remove it before it goes out of
// scope.
struct BuyListener {
  int heard = 0;
  void Heard() { ++heard; }
};

class OwnedCarsTest : public testing_support::GameTest {
 protected:
  // Needs a live system, since Instance() is null once the system is destroyed.
  LocalCarsDataStorage& Storage() { return *LocalCarsDataStorage::Instance(); }
  std::vector<std::string> Owned() { return Names(Storage().Cars()); }
  // An empty result does not prove that a record exists, because the default passed to Load is
  // empty too; KeyExists tells the two apart.
  std::vector<std::string> StoredNames() { return Names(storage().Save().Load("cars", CarsData{})); }
  // Writes behind the running system's back, so its list in memory stays as it was until its next
  // load. A failed ASSERT here ends this helper, not the test that called it.
  void StoreOwned(const std::vector<std::string>& names) {
    CarsData data;
    for (const std::string& name : names) data.cars.push_back({name, {}});
    ASSERT_TRUE(storage().Save().Save("cars", data));
  }
};

TEST_F(OwnedCarsTest, AFreshInstallOwnsNothing) {
  Boot();
  Seconds(0.5);
  EXPECT_THAT(Owned(), IsEmpty());
  EXPECT_TRUE(storage().Save().KeyExists("cars")) << "the first-run form writes an empty record";
  EXPECT_THAT(StoredNames(), IsEmpty());
}

TEST_F(OwnedCarsTest, BuyingAddsSavesAtOnceAndTellsListenersOfEveryCarButTheDefaultOne) {
  Boot();
  BuyListener listener;
  LocalCarsDataStorage::OnBuyCar.Add(&listener, &BuyListener::Heard);

  Storage().BuyCar("Supra");
  Storage().BuyCar("Cobalt");
  EXPECT_EQ(listener.heard, 1) << "none for the default car";
  Storage().BuyCar("Supra");
  EXPECT_EQ(listener.heard, 2);
  EXPECT_THAT(Owned(), ElementsAre("Supra", "Cobalt", "Supra")) << "the caller decides what is owned already";
  EXPECT_EQ(storage().Save().LoadRaw("cars"),
            json::parse(R"({"cars": [{"carName": "Supra", "purchasedSpoilers": []},
                                     {"carName": "Cobalt", "purchasedSpoilers": []},
                                     {"carName": "Supra", "purchasedSpoilers": []}]})"));
  LocalCarsDataStorage::OnBuyCar.Remove(&listener, &BuyListener::Heard);

  Restart(false);  // killed: nothing but what was written survives
  EXPECT_THAT(Owned(), ElementsAre("Supra", "Cobalt", "Supra"));
}

TEST_F(OwnedCarsTest, SheriffAndSprinterTowComeWithTheirExtraLight) {
  Boot();
  auto& prefs = storage().Prefs();
  // All three start from the same value, 1, so the purchase alone explains the 4, the 2 and the
  // unchanged 1 below.
  for (const char* key : {"Sheriff_flashlightIndex", "Sprinter Tow_flashlightIndex", "Supra_flashlightIndex"}) {
    prefs.SetInt(key, 1);
  }
  Storage().BuyCar("Sheriff");
  Storage().BuyCar("Sprinter Tow");
  Storage().BuyCar("Supra");
  EXPECT_EQ(prefs.GetInt("Sheriff_flashlightIndex"), 4) << "even over the player's earlier choice";
  EXPECT_EQ(prefs.GetInt("Sprinter Tow_flashlightIndex"), 2);
  EXPECT_EQ(prefs.GetInt("Supra_flashlightIndex"), 1);
}

TEST_F(OwnedCarsTest, EveryEnableLoadsAgainAfterAThirdOfASecondOfRealTime) {
  Boot();
  world().GetClock().SetTimeScale(0);  // a paused game still reloads
  StoreOwned({"Spark"});
  // The two waits bracket the reload: 0.25 s is short of a third of a second, 0.25 + 0.1 = 0.35 s
  // is past it.
  Seconds(0.25);
  EXPECT_THAT(Owned(), IsEmpty());
  Seconds(0.1);
  EXPECT_THAT(Owned(), ElementsAre("Spark"));

  Storage().SetEnabled(false);
  StoreOwned({"Spark", "Damas"});
  // Enabling starts a new wait from zero, so Damas shows up only after another third of a second.
  Storage().SetEnabled(true);
  Seconds(0.25);
  EXPECT_THAT(Owned(), ElementsAre("Spark"));
  Seconds(0.1);
  EXPECT_THAT(Owned(), ElementsAre("Spark", "Damas"));
}

TEST_F(OwnedCarsTest, ACarBoughtBeforeTheSecondLoadIsReadBack) {
  Boot();
  Storage().BuyCar("Supra");
  Seconds(0.5);
  EXPECT_THAT(Owned(), ElementsAre("Supra"));
}

TEST_F(OwnedCarsTest, TheSecondLoadDiesWithTheSystem) {
  Boot();
  world().Destroy(Storage());
  Seconds(0.5);  // nothing runs on the destroyed system
  EXPECT_EQ(LocalCarsDataStorage::Instance(), nullptr);
}

// --- stored record -> owned cars after load ---

struct StoredCase {
  const char* name;
  // The raw JSON placed under the save file's "cars" key. A readable record has a "cars" list of
  // its own inside, so the whole file reads {"cars": {"cars": [...]}}.
  const char* stored;
  // Empty for an unreadable record: one bad entry rejects the whole list instead of being skipped.
  std::vector<std::string> owned;
  bool unreadable = false;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StoredCase& storedCase, std::ostream* out) { *out << storedCase.name; }

class OwnedCarsRecordTest : public OwnedCarsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(OwnedCarsRecordTest, LoadsOrIsKeptAside) {
  const StoredCase& storedCase = GetParam();
  BootOnSaveFile(std::string("{\"cars\": ") + storedCase.stored + "}");
  Seconds(0.5);  // the second load meets the same record
  EXPECT_EQ(Owned(), storedCase.owned);

  const std::vector<fs::path> kept = KeptAsideRecords("cars");
  if (!storedCase.unreadable) {
    EXPECT_TRUE(kept.empty());
    return;
  }
  ASSERT_EQ(kept.size(), 1u) << "kept once, not at every load";
  EXPECT_EQ(ReadText(kept[0]), storedCase.stored) << "the player's cars are recoverable as they stood";
  // Each of the two loads fails and logs, although the copy is made once.
  EXPECT_EQ(LogCount("[LocalCarsDataStorage] cars could not be read"), 2u);

  // The next purchase writes a readable record; the kept copy stays.
  Storage().BuyCar("Spark");
  EXPECT_THAT(StoredNames(), ElementsAre("Spark"));
  EXPECT_EQ(ReadText(kept[0]), storedCase.stored);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores. A missing or null spoiler list is accepted, but an entry without a name
// costs Supra its place too. In the last row 10000000000 already exceeds 2147483647, the largest
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Records, OwnedCarsRecordTest,
    ::testing::Values(
        StoredCase{"InOrderOfPurchase", R"({"cars": [{"carName": "Supra", "purchasedSpoilers": []},
                                                      {"carName": "Cobalt", "purchasedSpoilers": [2]}]})",
                   {"Supra", "Cobalt"}},
        StoredCase{"WithoutSpoilerLists", R"({"cars": [{"carName": "Supra"}, {"carName": "GTR", "purchasedSpoilers": null}]})",
                   {"Supra", "GTR"}},
        StoredCase{"WithoutAList", R"({"cars": null})", {}},
        StoredCase{"OfAnotherType", R"("oops")", {}, true},
        StoredCase{"ListOfAnotherType", R"({"cars": 3})", {}, true},
        StoredCase{"OneEntryWithoutAName", R"({"cars": [{"carName": "Supra"}, {"purchasedSpoilers": []}]})", {}, true},
        StoredCase{"NameOfAnotherType", R"({"cars": [{"carName": 7}]})", {}, true},
        StoredCase{"SpoilerBeyondTheIntRange",
                   R"({"cars": [{"carName": "Cobalt", "purchasedSpoilers": [10000000000, 18446744073709551615]}]})",
                   {}, true}),
    [](const ::testing::TestParamInfo<StoredCase>& param) { return std::string(param.param.name); });

TEST_F(OwnedCarsTest, AFailedSaveKeepsTheBoughtCarOverTheSecondLoad) {
  Boot();
  // The file cannot be replaced while a folder stands in its place.
  fs::remove(SaveFilePath());
  fs::create_directory(SaveFilePath());
  Storage().BuyCar("Supra");
  EXPECT_FALSE(Storage().Save());
  Seconds(0.5);
  EXPECT_THAT(Owned(), ElementsAre("Supra"));
  EXPECT_EQ(LogCount("[LocalCarsDataStorage] cars not reloaded"), 1u);

  // The folder is empty, so remove can delete it. The next purchase writes the whole list, which
  // brings Supra to disk together with Spark.
  fs::remove(SaveFilePath());
  Storage().BuyCar("Spark");
  Restart(false);
  EXPECT_THAT(Owned(), ElementsAre("Supra", "Spark"));
}

}  // namespace
