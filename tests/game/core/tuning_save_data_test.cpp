/*
 * Reads tuning records from JSON text, completes them with CheckCarsTuningData and writes them
 * back, then checks order and content of the cars. Catalogue cars come first in catalogue order,
 * followed by stored cars outside the catalogue and then newly added ones. The completing step has
 * to run before writing, as the expected text holds all catalogue cars.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/global_game_constants.h"
#include "game/core/tuning_save_data.h"

namespace {

using game::GlobalGameConstants;
using game::ReadTuningSaveDataText;
using game::TuningSaveData;
using game::TuningSaveDataText;
using game::UnreadableCarEntry;
using nlohmann::ordered_json;

// ordered_json keeps keys in the order of the text. The default json type sorts them by name and
// would hide the order under test.
std::vector<std::string> CarNamesAsWritten(const std::string& text) {
  const ordered_json record = ordered_json::parse(text);
  std::vector<std::string> names;
  for (const auto& [name, entry] : record.at("CarsTuningData").items()) names.push_back(name);
  return names;
}

TEST(TuningRecordTextTest, CarsAreWrittenInCatalogueOrderThenTheOthersInTheirStoredOrder) {
  // Zeta occurs twice: it keeps its first place, ahead of Alpha, but takes the later value,
  // BreakLevel 3.
  const std::string stored = R"({"CarsTuningData": {"Zeta": {"BreakLevel": 1}, "Spark": {"NosLevel": 2},
                                                    "Alpha": {"Odd": true}, "Zeta": {"BreakLevel": 3},
                                                    "Cobalt": {}}})";
  std::vector<UnreadableCarEntry> unreadable;
  TuningSaveData data = ReadTuningSaveDataText(stored, unreadable);
  data.CheckCarsTuningData();
  ASSERT_TRUE(unreadable.empty());

  std::vector<std::string> expected(GlobalGameConstants::CarNames.begin(), GlobalGameConstants::CarNames.end());
  expected.insert(expected.end(), {"Zeta", "Alpha"});
  const std::string written = TuningSaveDataText(data);
  EXPECT_EQ(CarNamesAsWritten(written), expected);
  const ordered_json cars = ordered_json::parse(written).at("CarsTuningData");
  // Compared as a whole object, so a car outside the catalogue must come back without added
  // default fields. Alpha likewise keeps its unknown field Odd.
  EXPECT_EQ(cars.at("Zeta"), ordered_json::parse(R"({"BreakLevel": 3})")) << "the value the reader keeps";
  EXPECT_EQ(cars.at("Alpha"), ordered_json::parse(R"({"Odd": true})"));
  EXPECT_EQ(cars.at("Spark").at("NosLevel"), 2);

  std::vector<UnreadableCarEntry> none;
  EXPECT_EQ(ReadTuningSaveDataText(written, none), data) << "what is written reads back the same";
}

TEST(TuningRecordTextTest, AnEntryTheGameAddsOutsideTheCatalogueIsWrittenOnceAfterTheStoredOnes) {
  std::vector<UnreadableCarEntry> unreadable;
  TuningSaveData data = ReadTuningSaveDataText(R"({"CarsTuningData": {"Zeta": {}, "Alpha": {}}})", unreadable);
  data.CheckCarsTuningData();
  data.CarsTuningData["Alpha"].SpeedLevel = 1;  // the live entry is the newer one
  // Beta is not in the stored text, so it has no stored position and goes last.
  data.CarsTuningData["Beta"].NosLevel = 2;

  const std::string written = TuningSaveDataText(data);
  const std::vector<std::string> names = CarNamesAsWritten(written);
  // The three extra names are Zeta, Alpha and Beta. Alpha exists both as a stored and as a changed
  // entry, yet counts once.
  ASSERT_EQ(names.size(), GlobalGameConstants::CarNames.size() + 3);
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), (std::vector<std::string>{"Zeta", "Alpha", "Beta"}));
  const ordered_json cars = ordered_json::parse(written).at("CarsTuningData");
  EXPECT_EQ(cars.at("Alpha").at("SpeedLevel"), 1);
  EXPECT_EQ(cars.at("Beta").at("NosLevel"), 2);
}

}  // namespace
