/*
 * Drives the garage carousel and checks which car is on show, which panel button goes with it, and
 * what selecting or buying does to the wallet, the owned list and the stored selection. Most tests
 * seed the storage, enter the garage, step to a car and then act through a click or a direct call
 * on the selector. Seeding has to come first, since the garage is built from what is stored. The
 * failure test puts a folder where the save file belongs, to show that a purchase is stored before
 * it is charged.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/secure_car_keys_manager.h"
#include "game/garage/car_selector_manager.h"
#include "game/garage/tuning_canvas.h"
#include "garage_fixture.h"
#include "services/analytics/local_analytics.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testing_support::GarageTest;

// Ends in a slash so that a button name can be appended directly.
constexpr const char* kPanel = "GarageCanvas/CarPanel/";

class CarSelectorTest : public GarageTest {
 protected:
  [[nodiscard]] bool ShownButton(const std::string& name) const { return Shown(kPanel + name); }
  [[nodiscard]] std::size_t BuyReports(const std::string& car) {
    std::size_t count = 0;
    for (const auto& call : services::LocalAnalytics::Of(world()).CallsOf("event", "Buy car")) {
      // The search includes the quotes around the name, so a car whose name merely begins the same
      // way is not counted.
      for (const auto& [key, value] : call.values) count += value.find("\"carName\":\"" + car + "\"") != std::string::npos;
    }
    return count;
  }
  // Exactly one car of the carousel is switched on.
  [[nodiscard]] int CarsSwitchedOn() {
    int on = 0;
    // Looks at each car's own switch, so a hidden parent cannot mask a second car left on.
    for (const auto& entry : Selector()._cars) on += entry.car->ActiveSelf() ? 1 : 0;
    return on;
  }
};

TEST_F(CarSelectorTest, TheFirstRunGrantsCobaltOnceAndShowsItSelected) {
  EnterGarage();
  EXPECT_EQ(storage().Prefs().GetString("selectedCar", ""), "Cobalt");
  EXPECT_THAT(Owned(), ElementsAre("Cobalt"));
  EXPECT_EQ(Money(), 1000) << "Cobalt costs nothing";
  EXPECT_EQ(BuyReports("Cobalt"), 1u);
  EXPECT_EQ(CarOnShow(), "Cobalt");
  EXPECT_EQ(Text(std::string(kPanel) + "CarName"), "Cobalt");
  EXPECT_TRUE(ShownButton("Selected"));
  EXPECT_FALSE(ShownButton("Select"));
  EXPECT_FALSE(ShownButton("Buy"));
  EXPECT_FALSE(ShownButton("Previous"));
  EXPECT_TRUE(ShownButton("Next"));
  EXPECT_EQ(CarsSwitchedOn(), 1);

  // The app quits and starts again on the same storage, where Cobalt is now owned and selected, so
  // the first-run grant must not repeat.
  Restart(true);
  WaitForGarage();
  EXPECT_THAT(Owned(), ElementsAre("Cobalt")) << "a second start grants nothing";
  EXPECT_EQ(BuyReports("Cobalt"), 0u);
  EXPECT_EQ(CarOnShow(), "Cobalt");
}

TEST_F(CarSelectorTest, TheStoredCarIsShownAndAnUnknownOneFallsBackToCobalt) {
  Seed(1000, {"Cobalt", "Supra"}, "Supra");
  EnterGarage();
  EXPECT_EQ(CarOnShow(), "Supra");
  EXPECT_TRUE(ShownButton("Selected"));
  EXPECT_EQ(CarsSwitchedOn(), 1);

  // The bad name is written while the garage is running and takes effect only when "Main" is
  // loaded again. The fallback also replaces it in the preferences.
  storage().Prefs().SetString("selectedCar", "Zaporozhets");
  Load("Main");
  Frames(2);
  EXPECT_EQ(CarOnShow(), "Cobalt");
  EXPECT_EQ(storage().Prefs().GetString("selectedCar", ""), "Cobalt");
  EXPECT_EQ(LogCount("[CarSelectorManager] No car \"Zaporozhets\""), 1u);
  EXPECT_EQ(CarsSwitchedOn(), 1);
}

TEST_F(CarSelectorTest, TheCarouselStopsAtBothEnds) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  // Called directly because the Previous button is hidden on the first car; the method itself must
  // hold at the end, as SetNextCar must below.
  Selector().SetPreviousCar();
  EXPECT_EQ(CarOnShow(), "Cobalt");
  StepTo("Sprinter Tow");
  // The index counts from 0, so the last car is number 51.
  EXPECT_EQ(Selector()._currentIndex, 50);
  EXPECT_FALSE(ShownButton("Next"));
  EXPECT_TRUE(ShownButton("Previous"));
  Selector().SetNextCar();
  EXPECT_EQ(CarOnShow(), "Sprinter Tow");
  EXPECT_EQ(CarsSwitchedOn(), 1);
}

// The steps go Spark, Nexia1, Spark, Cobalt. Only Nexia1 (owned) and Cobalt (selected) click,
// which gives two clicks for four steps.
TEST_F(CarSelectorTest, OnlyStepsOntoUsableCarsClick) {
  Seed(1000, {"Cobalt", "Nexia1"}, "Cobalt");
  EnterGarage();
  const std::size_t before = Clicks();
  Selector().SetNextCar();  // Spark, for sale
  EXPECT_EQ(Clicks(), before);
  EXPECT_TRUE(ShownButton("Buy"));
  EXPECT_EQ(Text(std::string(kPanel) + "Buy/Price"), "3000$");
  Selector().SetNextCar();  // Nexia1, owned
  EXPECT_EQ(Clicks(), before + 1);
  EXPECT_TRUE(ShownButton("Select"));
  Selector().SetPreviousCar();
  Selector().SetPreviousCar();  // Cobalt, selected
  EXPECT_EQ(Clicks(), before + 2);
  EXPECT_TRUE(ShownButton("Selected"));
}

struct LockedCase {
  const char* car;
  // The button that replaces Buy and Select while the car is locked. It also names the test, so it
  // must be unique and purely alphanumeric.
  const char* button;
};

class LockedCarTest : public CarSelectorTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedCarTest, IsLockedWithoutItsKeyAndSelectableWithIt) {
  Seed(200000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  int buyed = 0;
  int notBuyed = 0;
  struct Counter {
    // Counts through a pointer, so the test can reset its own variables midway while the listener
    // stays registered.
    int* count;
    void Heard() { ++*count; }
  } buyedCounter{&buyed}, notBuyedCounter{&notBuyed};
  game::CarSelectorManager::OnShowBuyedCar.Add(&buyedCounter, &Counter::Heard);
  game::CarSelectorManager::OnShowNotBuyedCar.Add(&notBuyedCounter, &Counter::Heard);

  StepTo(GetParam().car);
  EXPECT_TRUE(ShownButton(GetParam().button));
  EXPECT_FALSE(ShownButton("Buy"));
  EXPECT_FALSE(ShownButton("Select"));
  EXPECT_EQ(buyed, 0);
  EXPECT_GT(notBuyed, 0);

  ASSERT_TRUE(game::SecureCarKeysManager::SetCarKey(GetParam().car, 1));
  // Stepping away and back makes the panel judge the car again now that the key is stored.
  Selector().SetPreviousCar();
  // Reset only after the step back, so that events raised for the neighbouring car are not
  // counted.
  buyed = notBuyed = 0;
  Selector().SetNextCar();
  EXPECT_FALSE(ShownButton(GetParam().button));
  EXPECT_TRUE(ShownButton("Select"));
  EXPECT_EQ(buyed, 1);
  EXPECT_EQ(notBuyed, 0);
  Selector().SelectCar();
  EXPECT_EQ(storage().Prefs().GetString("selectedCar", ""), GetParam().car);
  EXPECT_THAT(Owned(), ElementsAre("Cobalt")) << "unlocking is not owning";
  // The counters are locals and the events are static, so they are removed before the test
  // returns.
  game::CarSelectorManager::OnShowBuyedCar.Remove(&buyedCounter, &Counter::Heard);
  game::CarSelectorManager::OnShowNotBuyedCar.Remove(&notBuyedCounter, &Counter::Heard);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockedCarTest,
                         ::testing::Values(LockedCase{"Supra", "BuyKey"}, LockedCase{"Chiron", "BuyQuest"},
                                           LockedCase{"Escalade", "BuyXP"}),
                         [](const ::testing::TestParamInfo<LockedCase>& param) { return std::string(param.param.button); });

// Spark costs 3000 and the wallet holds exactly that, so the price counts as affordable and the
// balance ends at 0.
TEST_F(CarSelectorTest, ACarIsBoughtAtItsExactPriceOnlyOnce) {
  Seed(3000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  StepTo("Spark");
  EXPECT_EQ(Selector()._buyButtonPriceText->Color(), Selector()._enoughMoneyColor);
  ASSERT_TRUE(Click(std::string(kPanel) + "Buy").ok);
  EXPECT_EQ(Money(), 0);
  EXPECT_THAT(Owned(), ElementsAre("Cobalt", "Spark"));
  EXPECT_EQ(BuyReports("Spark"), 1u);
  EXPECT_TRUE(ShownButton("Select"));
  EXPECT_FALSE(ShownButton("Buy"));
  EXPECT_FALSE(Selector().BuyCar()) << "an owned car is not bought again";
  EXPECT_THAT(Owned(), ElementsAre("Cobalt", "Spark"));
}

TEST_F(CarSelectorTest, OneMoneyShortOpensTheShopAndChangesNothing) {
  Seed(2999, {"Cobalt"}, "Cobalt");
  EnterGarage();
  int shops = 0;
  struct Counter {
    int* count;
    void Heard() { ++*count; }
  } counter{&shops};
  game::CarSelectorManager::OnNotEnoughMoney.Add(&counter, &Counter::Heard);
  StepTo("Spark");
  EXPECT_EQ(Selector()._buyButtonPriceText->Color(), Selector()._notEnoughMoneyColor);
  const std::size_t clicks = Clicks();
  // The refusal still clicks and raises OnNotEnoughMoney once; 2999 against a price of 3000 leaves
  // wallet and owned list untouched.
  EXPECT_FALSE(Selector().BuyCar());
  EXPECT_EQ(shops, 1);
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(Money(), 2999);
  EXPECT_THAT(Owned(), ElementsAre("Cobalt"));

  // A money change recolours the shown price and keeps its text.
  ASSERT_TRUE(game::IAPSystem::Instance()->Earn(1));
  EXPECT_EQ(Selector()._buyButtonPriceText->Color(), Selector()._enoughMoneyColor);
  EXPECT_EQ(Text(std::string(kPanel) + "Buy/Price"), "3000$");
  game::CarSelectorManager::OnNotEnoughMoney.Remove(&counter, &Counter::Heard);
}

TEST_F(CarSelectorTest, ACarTheSaveFileCannotTakeIsNeitherOwnedNorCharged) {
  Seed(5000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  StepTo("Spark");
  // The file cannot be replaced while a folder stands in its place.
  const fs::path kept = SaveFilePath().string() + ".kept";
  // The real file is moved aside rather than deleted, so the restart below can read the seeded
  // record again.
  fs::rename(SaveFilePath(), kept);
  fs::create_directory(SaveFilePath());
  EXPECT_FALSE(Selector().BuyCar());
  EXPECT_EQ(Money(), 5000);
  EXPECT_THAT(Owned(), ElementsAre("Cobalt"));
  EXPECT_TRUE(ShownButton("Buy"));
  EXPECT_GE(LogCount("[CarSelectorManager] Spark could not be stored as owned; nothing was charged"), 1u);

  fs::remove(SaveFilePath());
  fs::rename(kept, SaveFilePath());
  // A restart without quitting first reads back what the disk holds, which shows that the failed
  // purchase left no trace there either.
  Restart(false);
  WaitForGarage();
  EXPECT_EQ(Money(), 5000);
  EXPECT_THAT(Owned(), ElementsAre("Cobalt"));
}

}  // namespace
