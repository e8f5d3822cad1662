/*
 * Checks the car records from two sides: the shipped files as a whole, and the loader's answer to
 * bad input. Most tests walk the catalogue through CatalogueCars, which pairs the two records of a
 * car, and compare them with rules that the shop, the car keys and the physics rely on. The parse
 * tests need no world and change one item at a time in the small set from MinimalRecords.
 * OtherGameData points the loader at a temporary folder through an environment variable, and has
 * to do so before the test's first look-up, because a world keeps what it has loaded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/core/iap_system.h"
#include "game/core/secure_car_keys_manager.h"
#include "engine/core/game_data.h"
#include "support/world_fixture.h"
#include "game/vehicle/car_data_records.h"

namespace {

using game::CarDataRecords;
using game::CarTechSO;
using game::CarTuningSO;
using game::GlobalGameConstants;
using game::IAPSystem;

// Counts level 0 as well, so a coefficient list has kLevels entries and a price list one fewer:
// level 0 is not bought. With a MaxTechLevel of 3 that makes four coefficients and three prices,
// the sizes used in MinimalRecords.
constexpr std::size_t kLevels = game::CarTuningData::MaxTechLevel + 1;

// Both records of a car, failing the test when either is missing.
struct Car {
  std::string name;
  // Both records are references into what CarDataRecords holds, not copies, so a Car must not
  // outlive the world whose records it names.
  const CarTechSO& tech;
  const CarTuningSO& tuning;
};

// A car without one of its records is reported and left out, so the list can be shorter than the
// catalogue while the callers still check the remaining cars. ADD_FAILURE is used because the
// ASSERT macros return without a value and so cannot stand in a function that returns one.
std::vector<Car> CatalogueCars() {
  std::vector<Car> cars;
  for (std::string_view name : GlobalGameConstants::CarNames) {
    const CarTechSO* tech = CarDataRecords::Tech(name);
    const CarTuningSO* tuning = CarDataRecords::Tuning(name);
    if (tech == nullptr || tuning == nullptr) {
      ADD_FAILURE() << "no records for " << name;
      continue;
    }
    cars.push_back(Car{std::string(name), *tech, *tuning});
  }
  return cars;
}

// The negated comparison makes a NaN fail too. An empty or one-item list passes, so callers check
// the size first.
bool StrictlyIncreasing(const std::vector<float>& values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (!(values[i] > values[i - 1])) return false;
  }
  return true;
}

// Equal neighbours are allowed: {1, 1, 1.2} passes here and fails StrictlyIncreasing.
bool NonDecreasing(const std::vector<float>& values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] < values[i - 1]) return false;
  }
  return true;
}

// Tests that look records up or read the log need the world this fixture brings; those that only
// build or parse records use plain TEST.
class CarRecordsTest : public testing_support::WorldTest {};

TEST(CarRecordDefaultsTest, ANewRecordIsRearWheelDriveAt240WithNoGearsOrTables) {
  const CarTechSO tech;
  EXPECT_EQ(tech.WheelType, game::WheelDriveType::Rear);
  EXPECT_FLOAT_EQ(tech.MaxSpeed, 240.0F);
  EXPECT_FLOAT_EQ(tech.DownForce, 25.0F);
  EXPECT_FLOAT_EQ(tech.MaxEngineTorque, 300.0F);
  EXPECT_FLOAT_EQ(tech.MaxEngineRPM, 7000.0F);
  EXPECT_FLOAT_EQ(tech.SteerAngle, 40.0F);
  EXPECT_FLOAT_EQ(tech.HighspeedSteerAngle, 5.0F);
  EXPECT_FLOAT_EQ(tech.EngineInertia, 0.15F);
  EXPECT_TRUE(tech.Gears.empty());
  EXPECT_TRUE(tech.Speed.Coefs.empty());
  EXPECT_TRUE(tech.Control.sidewaysExtremumValue.empty());
  // An empty object reads as a new record.
  EXPECT_EQ(nlohmann::json::object().get<CarTechSO>(), tech);
  EXPECT_EQ(nlohmann::json::object().get<CarTuningSO>(), CarTuningSO{});
}

TEST_F(CarRecordsTest, EveryCatalogueCarAndTheDefaultCarLoadWithoutComplaint) {
  EXPECT_EQ(CatalogueCars().size(), GlobalGameConstants::CarNames.size());
  EXPECT_NE(CarDataRecords::Tech(CarDataRecords::DefaultCarName), nullptr);
  // Must come after the look-ups above, since these are what load the files and write any
  // complaint.
  EXPECT_FALSE(Logged("[CarData]"));
  EXPECT_FALSE(Logged("Game data missing"));
}

TEST_F(CarRecordsTest, EveryRecordFileNamesACatalogueCarOrTheDefaultCar) {
  for (const auto& entry : std::filesystem::directory_iterator(engine::GameDataPath("cars"))) {
    const std::filesystem::path& path = entry.path();
    EXPECT_EQ(path.extension(), ".json") << path;
    // The stem is the name a look-up has to use, letter for letter: cars/Spark.json serves
    // "Spark". A file with a misspelt stem would lie in the folder without any car using it.
    const std::string name = path.stem().string();
    EXPECT_TRUE(GlobalGameConstants::IsCatalogueCar(name) || name == CarDataRecords::DefaultCarName) << name;
  }
}

TEST_F(CarRecordsTest, TheDefaultCarTemplateIsTheFreeStartingCar) {
  // The two records are compared by value, so a change to one has to be made in the other as well.
  EXPECT_EQ(*CarDataRecords::Tech(CarDataRecords::DefaultCarName), *CarDataRecords::Tech("Cobalt"));
  EXPECT_EQ(*CarDataRecords::Tuning(CarDataRecords::DefaultCarName), *CarDataRecords::Tuning("Cobalt"));
}

TEST_F(CarRecordsTest, RecordsAreLoadedOncePerWorldAndStayPut) {
  const CarTechSO* first = CarDataRecords::Tech("CLS 63");
  ASSERT_NE(first, nullptr);
  // Comparing addresses rather than values shows that the second look-up neither reloads nor moves
  // the record, which code that keeps the pointer depends on.
  EXPECT_EQ(CarDataRecords::Tech("CLS 63"), first);
  EXPECT_EQ(CarDataRecords::Tech("CLS 63"), CarDataRecords::Tech(std::string("CLS 63")));
}

TEST_F(CarRecordsTest, AnUnknownNameGivesNoneAndOneWarning) {
  EXPECT_EQ(CarDataRecords::Tech("cobalt"), nullptr);  // names are compared exactly
  EXPECT_EQ(CarDataRecords::Tuning("cobalt"), nullptr);
  EXPECT_EQ(CarDataRecords::Tech("cobalt"), nullptr);
  // Three look-ups through two methods leave one line, so the miss is remembered per name and
  // shared by Tech and Tuning.
  EXPECT_EQ(world().GetLog().Count("[CarData] No "), 1u);
  EXPECT_TRUE(Logged("\"cobalt\""));
}

TEST_F(CarRecordsTest, AuthoredRecordsSurviveAJsonRoundTrip) {
  const CarTechSO& tech = *CarDataRecords::Tech("Chiron");
  const CarTuningSO& tuning = *CarDataRecords::Tuning("Chiron");
  // A member that is written but not read back, or the reverse, shows up here as a difference if
  // this car's value for it is not the default.
  EXPECT_EQ(nlohmann::json(tech).get<CarTechSO>(), tech);
  EXPECT_EQ(nlohmann::json(tuning).get<CarTuningSO>(), tuning);
}

TEST_F(CarRecordsTest, LockFlagsFollowWhoGrantsEachCarKey) {
  // Key pickups in the city, the quests' reward, the experience milestones.
  const std::set<std::string> pickups = {"Supra", "BMWM8", "AMG GT", "911", "CLS 63"};
  const std::set<std::string> quests = {"Chiron"};
  const std::set<std::string> milestones = {"Escalade", "Challenger SRT", "BYD Song", "Gallardo", "488 Pista"};
  // Only the car names of the mapping matter here; the keys themselves are dropped.
  std::set<std::string> mapped;
  for (const auto& [car, key] : game::SecureCarKeysManager::CarKeyMapping) mapped.emplace(car);

  for (const Car& car : CatalogueCars()) {
    SCOPED_TRACE(car.name);
    const CarTuningSO& t = car.tuning;
    // Each flag is compared in both directions: a flag set on a car outside its set fails just as
    // a missing one does.
    EXPECT_EQ(t.isNeedKey, pickups.contains(car.name));
    EXPECT_EQ(t.isQuest, quests.contains(car.name));
    EXPECT_EQ(t.isXP, milestones.contains(car.name));
    const bool locked = t.isNeedKey || t.isQuest || t.isXP;
    // A locked car without a car key could never be unlocked; a locked premium car would not be locked.
    EXPECT_EQ(locked, mapped.contains(car.name));
    if (locked) {
      EXPECT_FALSE(t.isPremium);
    }
  }
  // The first run buys the default car at its price, so it must be free, sold and not premium.
  const CarTuningSO& cobalt = *CarDataRecords::Tuning(GlobalGameConstants::CobaltName);
  EXPECT_EQ(cobalt.OpenPrice, 0);
  EXPECT_FALSE(cobalt.isPremium || cobalt.isNeedKey || cobalt.isQuest || cobalt.isXP);
}

TEST_F(CarRecordsTest, UpgradeTablesHaveEveryLevelAndEachLevelIsFelt) {
  for (const Car& car : CatalogueCars()) {
    SCOPED_TRACE(car.name);
    const CarTechSO& tech = car.tech;
    for (const auto* upgrade : {&tech.Speed, &tech.Acceleration, &tech.Break}) {
      // ASSERT, because the lines below index the list and would read past the end of an empty
      // one. It ends the whole test, so later cars stay unchecked until this one is right.
      ASSERT_EQ(upgrade->Coefs.size(), kLevels);
      EXPECT_FLOAT_EQ(upgrade->Coefs[0], 1.0F);  // level 0 drives on the base values
      EXPECT_TRUE(StrictlyIncreasing(upgrade->Coefs));
      ASSERT_EQ(upgrade->Prices.size(), kLevels - 1);
      EXPECT_TRUE(StrictlyIncreasing(upgrade->Prices));
      EXPECT_GT(upgrade->Prices[0], 0.0F);
    }
    const game::ControlUpgradeData& control = tech.Control;
    for (const auto* friction :
         {&control.forwardExtremumSlip, &control.forwardExtremumValue, &control.forwardAsymptoteSlip,
          &control.forwardAsymptoteValue, &control.sidewaysExtremumSlip, &control.sidewaysExtremumValue,
          &control.sidewaysAsymptoteSlip, &control.sidewaysAsymptoteValue}) {
      ASSERT_EQ(friction->size(), kLevels);
      // A single friction value may stay flat from one level to the next. The two extremum values
      // checked after this loop must rise at every level, so that each control upgrade changes the
      // grip.
      EXPECT_TRUE(NonDecreasing(*friction));
    }
    EXPECT_TRUE(StrictlyIncreasing(control.forwardExtremumValue));
    EXPECT_TRUE(StrictlyIncreasing(control.sidewaysExtremumValue));
    ASSERT_EQ(control.Prices.size(), kLevels - 1);
    EXPECT_TRUE(StrictlyIncreasing(control.Prices));
    // Nitrous is one purchase without levels, hence a single price and no coefficients.
    ASSERT_EQ(tech.Nos.Prices.size(), 1u);
    EXPECT_GT(tech.Nos.Prices[0], 0.0F);
  }
}

TEST_F(CarRecordsTest, EveryPriceFitsTheWallet) {
  // Both ends are allowed, so a free part and one costing exactly MAX_MONEY pass. Taking a double
  // lets the same check serve the int prices and the float ones without loss.
  const auto inWallet = [](double price) { return price >= 0 && price <= IAPSystem::MAX_MONEY; };
  for (const Car& car : CatalogueCars()) {
    SCOPED_TRACE(car.name);
    const CarTuningSO& t = car.tuning;
    for (int price : {t.OpenPrice, t.SetSuspensionPrice, t.SetBodyColorPrice, t.SetWindowColorPrice,
                      t.SetWheelColorPrice, t.SetWheelSizePrice}) {
      EXPECT_TRUE(inWallet(price)) << price;
    }
    for (const auto* options : {&t.Antennas, &t.Spoiler, &t.Flashlight, &t.WheelForms, &t.Honk, &t.Sticker}) {
      ASSERT_GE(options->size(), 2u);  // the standard part and something to buy
      EXPECT_LE(options->size(), game::CarTuningData::OptionCount);
      EXPECT_EQ(options->front(), 0);  // the standard part is owned from the start
      for (int price : *options) EXPECT_TRUE(inWallet(price)) << price;
    }
    const CarTechSO& tech = car.tech;
    for (const auto* prices :
         {&tech.Speed.Prices, &tech.Acceleration.Prices, &tech.Break.Prices, &tech.Control.Prices, &tech.Nos.Prices}) {
      for (float price : *prices) EXPECT_TRUE(inWallet(price)) << price;
    }
  }
}

TEST_F(CarRecordsTest, CarsWithAPreselectedExtraLightHaveThatLight) {
  // Buying these cars stores extra light 4 and 2 as their choice.
  EXPECT_GT(CarDataRecords::Tuning("Sheriff")->Flashlight.size(), 4u);
  EXPECT_GT(CarDataRecords::Tuning("Sprinter Tow")->Flashlight.size(), 2u);
}

TEST_F(CarRecordsTest, PhysicsValuesSuitARaycastCar) {
  for (const Car& car : CatalogueCars()) {
    SCOPED_TRACE(car.name);
    const CarTechSO& tech = car.tech;
    EXPECT_GE(tech.MaxSpeed, 140.0F);
    // The last coefficient is the highest level. A base speed of 240 with a last coefficient of
    // 1.5 gives 360 and passes; with 1.6 it gives 384 and fails.
    EXPECT_LE(tech.MaxSpeed * tech.Speed.Coefs.back(), 380.5F);  // fully upgraded
    EXPECT_GE(tech.Mass, 900.0F);
    EXPECT_LE(tech.Mass, 3000.0F);
    EXPECT_GT(tech.MaxEngineTorque, 0.0F);
    EXPECT_GT(tech.MaxEngineRPM, 0.0F);
    EXPECT_GT(tech.DownForce, 0.0F);
    EXPECT_GE(tech.Tier, 1);
    // Stops before back() is called on an empty list, which is undefined.
    ASSERT_FALSE(tech.Gears.empty());
    for (std::size_t i = 1; i < tech.Gears.size(); ++i) {
      // Going up a gear must lower the ratio and raise the top speed; equal neighbours fail both
      // checks.
      EXPECT_LT(tech.Gears[i].Ratio, tech.Gears[i - 1].Ratio);
      EXPECT_GT(tech.Gears[i].MaxSpeed, tech.Gears[i - 1].MaxSpeed);
    }
    // The top gear ends at the base speed of the car, without the upgrade coefficient.
    EXPECT_FLOAT_EQ(tech.Gears.back().MaxSpeed, tech.MaxSpeed);
  }
}

// The smallest records a car can use.
nlohmann::json MinimalRecords() {
  // The JSON library turns a braced list into an object when each item is a pair starting with a
  // string, and into an array otherwise. So {"Prices", {500}} inside an outer list becomes a
  // member holding the array [500].
  return {
      {"CarTechSO",
       {{"Speed", {{"Coefs", {1, 1.1, 1.2, 1.3}}, {"Prices", {100, 200, 300}}}},
        {"Acceleration", {{"Coefs", {1, 1.1, 1.2, 1.3}}, {"Prices", {100, 200, 300}}}},
        {"Break", {{"Coefs", {1, 1.1, 1.2, 1.3}}, {"Prices", {100, 200, 300}}}},
        {"Nos", {{"Prices", {500}}}},
        {"Control",
         {{"forwardExtremumSlip", {1, 1, 1, 1}},
          {"forwardExtremumValue", {1, 1, 1, 1}},
          {"forwardAsymptoteSlip", {1, 1, 1, 1}},
          {"forwardAsymptoteValue", {1, 1, 1, 1}},
          {"sidewaysExtremumSlip", {1, 1, 1, 1}},
          {"sidewaysExtremumValue", {1, 1, 1, 1}},
          {"sidewaysAsymptoteSlip", {1, 1, 1, 1}},
          {"sidewaysAsymptoteValue", {1, 1, 1, 1}},
          {"Prices", {100, 200, 300}}}}}},
      {"CarTuningSO", {{"OpenPrice", 1000}, {"Spoiler", {0, 100}}}},
  };
}

TEST(CarRecordsParseTest, RefusesRecordsACarCouldNotUse) {
  const nlohmann::json good = MinimalRecords();
  // The unchanged records have to pass first; otherwise the cases below could be refused for
  // something they all share.
  EXPECT_EQ(CarDataRecords::Parse(good.dump()).Tuning.OpenPrice, 1000);

  struct Case {
    std::string what;
    std::string text;
    // Text the error message must contain. It ties the refusal to the member that was changed, so
    // a case cannot pass by failing for another reason.
    std::string named;
  };
  // Works on a copy, so cases do not affect each other. Assigning through a JSON pointer adds a
  // member that is not there yet, which is how the misspelt name and the gear list get in.
  const auto with = [&](const std::string& at, nlohmann::json value) {
    nlohmann::json changed = good;
    changed[nlohmann::json::json_pointer(at)] = std::move(value);
    return changed.dump();
  };
  const auto without = [&](const std::string& record) {
    nlohmann::json changed = good;
    changed.erase(record);
    return changed.dump();
  };
  // The misspelt member must be refused because skipping it would leave the real price at another
  // value without a word. The fractional price must be refused rather than cut to 2.
  const std::vector<Case> cases = {
      {"not JSON", "{\"CarTechSO\": ", "JSON"},
      {"no tuning record", without("CarTuningSO"), "CarTuningSO"},
      {"three coefficients", with("/CarTechSO/Break/Coefs", {1, 1.1, 1.2}), "Break.Coefs"},
      {"no NOS price", with("/CarTechSO/Nos/Prices", nlohmann::json::array()), "Nos.Prices"},
      {"short friction list", with("/CarTechSO/Control/sidewaysAsymptoteValue", {1}), "sidewaysAsymptoteValue"},
      {"misspelt member", with("/CarTuningSO/OpenPirce", 5), "OpenPirce"},
      {"price as text", with("/CarTuningSO/OpenPrice", "5000"), "OpenPrice"},
      {"fractional option price", with("/CarTuningSO/Honk", {0, 2.5}), "Honk"},
      {"unknown drive type", with("/CarTechSO/WheelType", "4WD"), "WheelType"},
      {"bad gear", with("/CarTechSO/Gears", nlohmann::json::array({nlohmann::json{{"Ratio", "high"}}})), "Gears[0]"},
      {"more options than flags", with("/CarTuningSO/Sticker", std::vector<int>(17, 0)), "Sticker"},
  };
  for (const Case& bad : cases) {
    SCOPED_TRACE(bad.what);
    try {
      CarDataRecords::Parse(bad.text);
      // Reached only when Parse returned normally. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(bad.named), std::string::npos) << error.what();
    }
  }
}

// Game data pointed at a folder of our own for one test.
class OtherGameData {
 public:
  OtherGameData() {
    // The value is copied into a string at once, because the setenv call below may invalidate the
    // pointer getenv returned.
    if (const char* current = std::getenv("KESTRIN_GAME_DATA")) previous_ = current;
    std::filesystem::create_directories(dir_.Path() / "cars");
    setenv("KESTRIN_GAME_DATA", dir_.Path().c_str(), 1);
  }
  // A copy would restore the variable a second time when it is destroyed.
  OtherGameData(const OtherGameData&) = delete;
  OtherGameData& operator=(const OtherGameData&) = delete;
  // A variable that was not set before is removed again, not left empty. The members are destroyed
  // after this body, so the variable has stopped naming the folder by the time dir_ goes.
  ~OtherGameData() {
    if (previous_) {
      setenv("KESTRIN_GAME_DATA", previous_->c_str(), 1);
    } else {
      unsetenv("KESTRIN_GAME_DATA");
    }
  }
  void Write(const std::string& relative, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on. The folder in the path must exist already; the constructor makes only
    // cars.
    std::ofstream(dir_.Path() / relative) << text;
  }

 private:
  testing_support::TempDir dir_;
  std::optional<std::string> previous_;
};

TEST_F(CarRecordsTest, ABrokenFileCostsOnlyItsOwnCar) {
  // Has to stand before the first look-up of the test, while the world has no records yet.
  const OtherGameData data;
  data.Write("cars/Spark.json", R"({"CarTechSO": {"MaxSpeed": "fast"}, "CarTuningSO": {}})");
  data.Write("cars/Cobalt.json", MinimalRecords().dump());

  EXPECT_EQ(CarDataRecords::Tech("Spark"), nullptr);
  EXPECT_EQ(CarDataRecords::Tuning("Spark"), nullptr);
  // The broken file is reported once although both of its records were asked for, and the message
  // leads from the file to the member.
  EXPECT_EQ(world().GetLog().Count("[CarData] cars/Spark.json: CarTechSO.MaxSpeed"), 1u);
  ASSERT_NE(CarDataRecords::Tuning("Cobalt"), nullptr);
  EXPECT_EQ(CarDataRecords::Tuning("Cobalt")->OpenPrice, 1000);
}

}  // namespace
