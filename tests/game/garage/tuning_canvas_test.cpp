/*
 * Tests the tuning mode's frame: which categories a car leaves usable, how the garage's own
 * buttons give way and come back, when tuning can be entered, and which interstitials are asked
 * for. Greying is worked out from the stored selectedCar on entering tuning or by a direct
 * CheckForDisable call, so a test changes that preference first and then triggers the check.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/garage/tuning_categories_panel.h"
#include "garage_fixture.h"
#include "game/core/ads_placement_types.h"
#include "game/core/ads_system.h"

namespace {

using testing_support::kTuning;
using testing_support::TuningTest;

class TuningCanvasTest : public TuningTest {
 protected:
  // Entries of the bar a person can use.
  std::vector<int> UsableEntries() {
    // Returns the positions of the usable entries and checks on the way that the icon agrees with
    // the button: full opacity when it can be pressed, 0.2 when it cannot. A mismatch fails the
    // calling test, though the list is still returned.
    std::vector<int> usable;
    const auto& entries = world().FindObjectOfType<game::TuningCategoriesPanel>()->_categoryButtons;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].Button->Interactable()) {
        usable.push_back(static_cast<int>(i));
        EXPECT_FLOAT_EQ(entries[i].Icon->Color().a, 1.F);
      } else {
        EXPECT_FLOAT_EQ(entries[i].Icon->Color().a, 0.2F);
      }
    }
    return usable;
  }
};

TEST_F(TuningCanvasTest, TheSelectedCarGreysTheCategoriesItHasNoPartsFor) {
  Seed(1000, {"Cobalt", "Gallardo"}, "Gallardo");
  EnterGarage();
  EnterTuning();
  EXPECT_EQ(UsableEntries(), (std::vector<int>{0, 2, 6, 7, 9, 11}));
  EXPECT_EQ(LogCount("CheckForDisable for car: Gallardo"), 1u);

  ASSERT_TRUE(Click(std::string(kTuning) + "CloseTuning").ok);
  // The selected car is changed while tuning is closed, so the second entry must work the greying
  // out afresh. With Cobalt the twelve entries are usable again, which shows that greyed ones are
  // also switched back on.
  storage().Prefs().SetString("selectedCar", "Cobalt");
  EnterTuning();
  EXPECT_EQ(UsableEntries().size(), 12u);
}

struct GreyCase {
  const char* car;
  std::vector<int> usable;
};

class GreyingTest : public TuningCanvasTest, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(GreyingTest, EachRowGreysItsCategories) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  // Only the preference changes; the car seeded in the garage stays the Cobalt. The rows can thus
  // name cars that were not seeded as owned.
  storage().Prefs().SetString("selectedCar", GetParam().car);
  world().FindObjectOfType<game::TuningCategoriesPanel>()->CheckForDisable();
  EXPECT_EQ(UsableEntries(), GetParam().usable);
}

// Names are matched with their case: BMWM3GTR loses entries 0 and 3, while bmwm3gtr matches no row
// and keeps the twelve.
INSTANTIATE_TEST_SUITE_P(
    Cars, GreyingTest,
    ::testing::Values(GreyCase{"L9", {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
                      GreyCase{"Sprinter Tow", {0, 1, 2, 6, 7, 8, 9, 10, 11}},
                      GreyCase{"Buggy", {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
                      GreyCase{"BMWM3GTR", {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
                      GreyCase{"bmwm3gtr", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const ::testing::TestParamInfo<GreyCase>& param) {
      std::string name;
      // Test names take no spaces, so "Sprinter Tow" becomes Sprinter_Tow1, with the row's index
      // at the end. The cast is needed because isalnum is undefined for negative values, which a
      // plain char may hold.
      for (const char c : std::string(param.param.car)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name + std::to_string(param.index);
    });

TEST_F(TuningCanvasTest, LeavingTuningGivesTheCarouselItsButtonsBack) {
  Seed(1000, {"Cobalt", "Spark"}, "Cobalt");
  EnterGarage();
  // The car shown and the car selected differ here, so that leaving tuning has to bring back
  // Select. Showing the whole set, or the Selected button, would be wrong.
  Selector().SetNextCar();  // Spark, owned, not selected
  ASSERT_TRUE(Shown("GarageCanvas/CarPanel/Select"));
  EnterTuning();
  for (const char* button : {"Select", "Selected", "Buy", "Previous", "Next"}) {
    EXPECT_FALSE(Shown(std::string("GarageCanvas/CarPanel/") + button)) << button;
  }
  EXPECT_TRUE(Shown(std::string(kTuning) + "CloseTuning"));
  EXPECT_FALSE(Shown(std::string(kTuning) + "Enter"));
  ASSERT_TRUE(Click(std::string(kTuning) + "CloseTuning").ok);
  EXPECT_TRUE(Shown("GarageCanvas/CarPanel/Select"));
  EXPECT_FALSE(Shown("GarageCanvas/CarPanel/Selected"));
  EXPECT_FALSE(Shown("GarageCanvas/CarPanel/Buy"));
  EXPECT_TRUE(Shown("GarageCanvas/CarPanel/Previous"));
  EXPECT_TRUE(Shown("GarageCanvas/CarPanel/Next"));
  EXPECT_TRUE(Shown(std::string(kTuning) + "Enter"));
}

TEST_F(TuningCanvasTest, ACarForSaleCannotBeTuned) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  EXPECT_TRUE(Shown(std::string(kTuning) + "Enter"));
  // The next car is not owned, so the entry button goes; it returns with the owned one, without
  // the garage being reopened.
  Selector().SetNextCar();
  EXPECT_FALSE(Shown(std::string(kTuning) + "Enter"));
  Selector().SetPreviousCar();
  EXPECT_TRUE(Shown(std::string(kTuning) + "Enter"));
}

TEST_F(TuningCanvasTest, TuningAndItsButtonsAskForTheirInterstitials) {
  Seed(1000, {"Cobalt"}, "Cobalt");
  EnterGarage();
  std::vector<game::InterstitialPlacementTypes> shown;
  // Collects the placements shown. It holds a pointer to the local list, so it must be taken off
  // the event before the function ends.
  struct Listener {
    std::vector<game::InterstitialPlacementTypes>* shown;
    void Heard(game::InterstitialPlacementTypes type) { shown->push_back(type); }
  } listener{&shown};
  game::AdsSystem::OnShowInterstitial.Add(&listener, &Listener::Heard);
  EnterTuning();
  Open("Paint");
  Open("Suspension");
  Open("Plate");
  Open("Spoilers");
  // Tuning is closed while the listener is still attached, since leaving asks for an interstitial
  // of its own.
  ASSERT_TRUE(Click(std::string(kTuning) + "CloseTuning").ok);
  game::AdsSystem::OnShowInterstitial.Remove(&listener, &Listener::Heard);
  using P = game::InterstitialPlacementTypes;
  // Each request is shown or refused by the ad system, once.
  for (const P placement : {P::EnterTuningMode, P::Car_Color, P::Car_Suspension, P::Car_Number, P::Car_Tuning,
                            P::ExitTuningMode}) {
    // A request ends either in the event or in a "not shown" log line, depending on the ad
    // system's state at that moment. Adding the two makes the test independent of which it was: a
    // sum of 0 means the request was not made, 2 that it was made twice.
    const std::size_t asked = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), placement)) +
                              LogCount(std::string("[Ads] Interstitial ") + game::ToString(placement) + " not shown");
    EXPECT_EQ(asked, 1u) << game::ToString(placement);
  }
}

}  // namespace
