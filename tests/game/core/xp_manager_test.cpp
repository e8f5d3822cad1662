/*
 * Checks how experience turns into rewards: XP is added or seeded in the preferences, a refresh of
 * the bar pays the reached steps in money or car keys, and the tests read back the counter, the
 * paid markers, the wallet and the widgets. LoadBar builds the bar's scene in code, and loading it
 * already pays whatever the stored XP has reached, so seeds, listeners and starting balances must
 * be in place before it. Tests that expect money call Boot first, because the wallet comes with
 * it. Two tables cover amounts and authored settings; the other tests cover restarts, hidden bars
 * and failed writes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <limits>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/core/iap_system.h"
#include "game/core/secure_car_keys_manager.h"
#include "game/core/xp_manager.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "support/game_fixture.h"

namespace {

using game::IAPSystem;
using game::SecureCarKeysManager;
using game::XPManager;

// UnlockedCars reports in this order, so a case can compare whole vectors. Escalade comes with
// step 5, Challenger SRT is there by step 10 and all five by step 25.
const std::vector<std::string> kMilestoneCars = {"Escalade", "Challenger SRT", "BYD Song", "Gallardo", "488 Pista"};
constexpr const char* kBarScene = "ExperienceBar";
constexpr const char* kElsewhere = "Elsewhere";

// Both ends are included, and a last step below the first gives an empty set: Steps(1, 0) is what
// a case expects when nothing was paid.
std::set<int> Steps(int first, int last) {
  std::set<int> steps;
  for (int step = first; step <= last; ++step) steps.insert(step);
  return steps;
}

// How a scene lays out its bar.
struct BarLayout {
  // One mark for each step of the default scale: 25000 / 1000 = 25.
  int marks = 25;
  // When false, the scene has no "Fill" child at all and experienceFillImage stays unset.
  bool fillImage = true;
  int maxExperience = 25000;
  int milestoneStep = 1000;
};

// Every total the wallet announces, in order.
struct MoneyNotices {
  // These are balances, not amounts: from 1000, payments of 1000, 2500 and 3500 are heard as 2000,
  // 4500 and 8000.
  std::vector<int> totals;
  void Heard(int money) { totals.push_back(money); }
};

struct XPNotices {
  int raised = 0;
  void Heard() { ++raised; }
};

class XPManagerTest : public testing_support::GameTest {
 protected:
  XPManagerTest() {
    // An empty scene gives the tests a place where XP can be won with no bar alive.
    world().Scenes().Register(kElsewhere, [](engine::World&) {});
  }
  // The events are static and were given pointers to members of this fixture, so both listeners
  // must go before the members do. This also runs for tests that never added them.
  ~XPManagerTest() override {
    IAPSystem::OnUpdateMoney.Remove(&money_, &MoneyNotices::Heard);
    XPManager::XPChanged.Remove(&xpNotices_, &XPNotices::Heard);
  }

  // The experience screen as a scene lays it out: fill, counter, marks and the two popups hidden.
  void LoadBar(const BarLayout& layout = {}) {
    // The layout is captured by copy because the default argument is a temporary, while the
    // registered builder outlives this call.
    world().Scenes().Register(kBarScene, [layout](engine::World& w) {
      engine::Object& screen = w.CreateObject("XPScreen");
      // The fields are filled only after the component is added, so the tests count on the first
      // refresh coming once the builder has finished.
      auto& bar = screen.AddComponent<XPManager>();
      bar.maxExperience = layout.maxExperience;
      bar.milestoneStep = layout.milestoneStep;
      if (layout.fillImage) {
        auto& fill = w.CreateObject("Fill", &screen).AddComponent<engine::ui::Image>();
        // No case expects a half-full bar, so an image the refresh never touched shows up as a
        // mismatch, even at 0 XP.
        fill.SetFillAmount(0.5f);
        bar.experienceFillImage = fill;
      }
      bar._xpCount = w.CreateObject("Count", &screen).AddComponent<engine::ui::TextLabel>();
      engine::Object& marks = w.CreateObject("Marks", &screen);
      for (int i = 0; i < layout.marks; ++i) {
        // Names count from 1 while the vector counts from 0: Mark1 is marks[0] and belongs to step
        // 1.
        bar.marks.emplace_back(w.CreateObject("Mark" + std::to_string(i + 1), &marks).AddComponent<engine::ui::Image>());
      }
      engine::Object& moneyPopup = w.CreateObject("MoneyPopup", &screen);
      bar.rewardMoneyText = w.CreateObject("Amount", &moneyPopup).AddComponent<engine::ui::TextLabel>();
      // Starting hidden makes a visible popup proof that a payment opened it.
      moneyPopup.SetActive(false);
      bar.rewardMoneyPopup = moneyPopup;
      engine::Object& carPopup = w.CreateObject("CarPopup", &screen);
      carPopup.SetActive(false);
      bar.rewardCarPopup = carPopup;
    });
    Load(kBarScene);
  }
  void BootAndLoadBar(const BarLayout& layout = {}) {
    Boot();
    LoadBar(layout);
  }

  // The lookup has to find the bar on an inactive screen too, since the hidden-bar tests reach the
  // screen through it to switch it on again. A bar scene must be loaded, because the result is
  // dereferenced unchecked.
  XPManager& Bar() { return *world().FindObjectOfType<XPManager>(true); }
  engine::Object& Screen() { return Bar().GetObject(); }
  engine::Object& Child(const std::string& path) { return *Screen().FindChild(path); }
  engine::ui::TextLabel& Count() { return *Child("Count").GetComponent<engine::ui::TextLabel>(); }
  std::string MoneyPopupText() { return Child("MoneyPopup/Amount").GetComponent<engine::ui::TextLabel>()->Text(); }
  engine::Color MarkColor(int step) {
    return Child("Marks/Mark" + std::to_string(step)).GetComponent<engine::ui::Image>()->Color();
  }

  void ListenToMoney() { IAPSystem::OnUpdateMoney.Add(&money_, &MoneyNotices::Heard); }
  static int Money() { return IAPSystem::Instance()->Money(); }
  // The default of -1 tells a counter that was never written from a stored 0, which the "Nothing"
  // case expects.
  int StoredXP() { return storage().Prefs().GetInt("XP", -1); }
  // The steps whose paid marker is stored.
  std::set<int> PaidSteps() {
    std::set<int> paid;
    // The scan starts below the first step and runs past 26, the highest step a case expects, so a
    // stray marker on either side breaks the comparison. Only the presence of the key counts, not
    // its value.
    for (int step = 0; step <= 60; ++step) {
      if (storage().Prefs().HasKey("xp_level_" + std::to_string(step))) paid.insert(step);
    }
    return paid;
  }
  static std::vector<std::string> UnlockedCars() {
    std::vector<std::string> unlocked;
    for (const std::string& car : kMilestoneCars) {
      if (SecureCarKeysManager::HasCarKey(car)) unlocked.push_back(car);
    }
    return unlocked;
  }

  MoneyNotices money_;
  XPNotices xpNotices_;
};

struct TotalCase {
  std::string name;
  int added;                        // from 0 XP, in one AddXP with the bar live
  int xp;                           // stored afterwards
  int lastStep;                     // steps 1..lastStep paid
  // Money only; a step that grants a key adds nothing here.
  int earned;                       // money handed out
  std::vector<std::string> cars;    // keys granted
  // The amount of the last money step, not the sum: three steps hand out 7000 but leave "+3500" on
  // show.
  std::string moneyPopup;           // "" while the popup stays hidden
  bool carPopup;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TotalCase& c, std::ostream* out) { *out << c.name; }

class XPTotalsTest : public XPManagerTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(XPTotalsTest, EveryReachedStepPaysOnceInMoneyOrAKey) {
  const TotalCase& c = GetParam();
  BootAndLoadBar();
  // Read after the bar has loaded with no XP, so the difference below holds just what AddXP paid.
  const int before = Money();
  XPManager::AddXP(c.added);

  EXPECT_EQ(StoredXP(), c.xp);
  EXPECT_EQ(PaidSteps(), Steps(1, c.lastStep));
  EXPECT_EQ(Money() - before, c.earned);
  EXPECT_EQ(UnlockedCars(), c.cars);
  EXPECT_EQ(Child("MoneyPopup").ActiveSelf(), !c.moneyPopup.empty());
  EXPECT_EQ(MoneyPopupText(), c.moneyPopup);
  EXPECT_EQ(Child("CarPopup").ActiveSelf(), c.carPopup);
  EXPECT_EQ(Count().Text(), std::to_string(c.xp) + " XP");
  EXPECT_FLOAT_EQ(Child("Fill").GetComponent<engine::ui::Image>()->FillAmount(), static_cast<float>(c.xp) / 25000.f);
}

// With 5000 XP, steps 1 to 4 pay 1000 + 2500 + 3500 + 5000 = 12000 and step 5 grants Escalade, so
// the money popup still shows the "+5000" of step 4 beside the car popup. Amounts above 25000 are
// cut to it, which gives the last three cases the same outcome.
INSTANTIATE_TEST_SUITE_P(
    XP, XPTotalsTest,
    ::testing::Values(TotalCase{"Nothing", 0, 0, 0, 0, {}, "", false},
                      TotalCase{"JustShort", 999, 999, 0, 0, {}, "", false},
                      TotalCase{"FirstStep", 1000, 1000, 1, 1000, {}, "+1000", false},
                      TotalCase{"ThreeSteps", 3100, 3100, 3, 7000, {}, "+3500", false},
                      TotalCase{"FirstKey", 5000, 5000, 5, 12000, {"Escalade"}, "+5000", true},
                      TotalCase{"TwoKeys", 10000, 10000, 10, 43500, {"Escalade", "Challenger SRT"}, "+10000", true},
                      TotalCase{"AllSteps", 25000, 25000, 25, 131000, kMilestoneCars, "+10000", true},
                      TotalCase{"SurplusDropped", 40000, 25000, 25, 131000, kMilestoneCars, "+10000", true},
                      TotalCase{"NoWrapAtTheTop", std::numeric_limits<int>::max(), 25000, 25, 131000, kMilestoneCars,
                                "+10000", true}),
    [](const auto& testCase) { return testCase.param.name; });

// The stored 900 reaches no step, so loading the bar pays nothing. Adding 2200 makes 3100 and
// crosses three thresholds in one refresh, and each payment must be announced separately, lowest
// step first.
TEST_F(XPManagerTest, OneRefreshPaysTheCrossedStepsInTheirOrder) {
  Boot();
  storage().Prefs().SetInt("XP", 900);
  LoadBar();
  ListenToMoney();
  XPManager::AddXP(2200);
  EXPECT_EQ(money_.totals, (std::vector<int>{2000, 4500, 8000})) << "steps 1, 2 and 3 from 1000";
  EXPECT_EQ(MoneyPopupText(), "+3500");
}

TEST_F(XPManagerTest, TheBarColoursReachedMarksGreenAndTheRestGrey) {
  BootAndLoadBar();
  XPManager::AddXP(3100);
  for (int step = 1; step <= 25; ++step) {
    EXPECT_EQ(MarkColor(step), step <= 3 ? Bar().greenColor : Bar().greyColor) << step;
  }
}

// After 2000 XP the third mark is still grey. Another 4000 makes 6000, and steps 4 to 6, which
// have no mark of their own, fall on mark 3 without running past the end of the list.
TEST_F(XPManagerTest, ABarWithFewerMarksColoursItsLastMarkForEveryStepBeyondThem) {
  BootAndLoadBar({.marks = 3});
  XPManager::AddXP(2000);
  EXPECT_EQ(MarkColor(2), Bar().greenColor);
  EXPECT_EQ(MarkColor(3), Bar().greyColor);
  XPManager::AddXP(4000);
  for (int mark = 1; mark <= 3; ++mark) EXPECT_EQ(MarkColor(mark), Bar().greenColor) << mark;
  EXPECT_EQ(PaidSteps(), Steps(1, 6)) << "the marks limit nothing but the colouring";
}

// The label keeps the empty text it was created with, yet currentExperience is updated and steps 1
// and 2 pay 1000 + 2500 = 3500.
TEST_F(XPManagerTest, WithoutABarImageNeitherBarNorCounterChangeButStepsStillPay) {
  BootAndLoadBar({.fillImage = false});
  const int before = Money();
  XPManager::AddXP(2000);
  EXPECT_EQ(Count().Text(), "");
  EXPECT_EQ(Bar().currentExperience, 2000);
  EXPECT_EQ(Money() - before, 3500);
  EXPECT_EQ(PaidSteps(), Steps(1, 2));
}

// A restart, after a quit or a kill right after the payment, finds every paid step marked.
class XPRestartTest : public XPManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(XPRestartTest, APaidStepNeverPaysAgain) {
  BootAndLoadBar();
  XPManager::AddXP(5000);
  const int paidMoney = Money();
  ASSERT_EQ(UnlockedCars(), std::vector<std::string>{"Escalade"});

  // Without a quit first, nothing is left to write the state out late, so the money, the key and
  // the markers must already be stored when AddXP returns.
  Restart(/*quitFirst=*/GetParam());
  LoadBar();
  EXPECT_EQ(Money(), paidMoney);
  EXPECT_EQ(StoredXP(), 5000);
  EXPECT_EQ(PaidSteps(), Steps(1, 5));
  EXPECT_FALSE(Child("MoneyPopup").ActiveSelf()) << "nothing was paid";
  EXPECT_FALSE(Child("CarPopup").ActiveSelf());
  EXPECT_EQ(UnlockedCars(), std::vector<std::string>{"Escalade"});
}

INSTANTIATE_TEST_SUITE_P(XP, XPRestartTest, ::testing::Values(true, false),
                         [](const auto& quit) { return quit.param ? "AfterQuit" : "AfterKill"; });

// With no bar alive, AddXP only moves the counter: 1000 + 2100 = 3100 is stored, while wallet and
// markers stay as they were. The three reached steps are paid when the next bar loads.
TEST_F(XPManagerTest, ExperienceWonWithoutABarIsPaidWhenTheBarIsNextEnabled) {
  Boot();
  Load(kElsewhere);  // a match scene
  const int before = Money();
  XPManager::AddXP(1000);
  XPManager::AddXP(2100);
  EXPECT_EQ(StoredXP(), 3100);
  EXPECT_EQ(Money(), before);
  EXPECT_TRUE(PaidSteps().empty());

  Restart(/*quitFirst=*/false);  // the counter was flushed by AddXP itself
  // Listening must begin before LoadBar, because the payments happen during the load.
  ListenToMoney();
  LoadBar();
  EXPECT_EQ(money_.totals, (std::vector<int>{before + 1000, before + 3500, before + 7000}));
  EXPECT_EQ(PaidSteps(), Steps(1, 3));
}

// 1500 XP reaches step 1 only. An inactive bar ignores the change, and switching its screen on
// triggers the refresh that pays the 1000 and rewrites the counter.
TEST_F(XPManagerTest, AHiddenBarPaysNothingUntilItIsShown) {
  BootAndLoadBar();
  Screen().SetActive(false);
  const int before = Money();
  XPManager::AddXP(1500);
  EXPECT_EQ(Money(), before);
  EXPECT_EQ(Count().Text(), "0 XP") << "the hidden bar did not refresh";

  Screen().SetActive(true);
  EXPECT_EQ(Money(), before + 1000);
  EXPECT_EQ(Count().Text(), "1500 XP");
  EXPECT_TRUE(Child("MoneyPopup").ActiveSelf());
}

TEST_F(XPManagerTest, AtTheTopTheLastStepPaysOnceAndLaterRefreshesPayNothing) {
  BootAndLoadBar();
  XPManager::AddXP(25000);
  ASSERT_TRUE(SecureCarKeysManager::HasCarKey("488 Pista"));
  // The listener joins after the big payout, so it hears only what the three later refreshes would
  // pay: one through AddXP, one called directly and one from hiding and showing the screen.
  ListenToMoney();
  XPManager::AddXP(100);
  Bar().RefreshUI();
  Screen().SetActive(false);
  Screen().SetActive(true);
  EXPECT_TRUE(money_.totals.empty());
  EXPECT_EQ(StoredXP(), 25000);
  EXPECT_EQ(PaidSteps(), Steps(1, 25));
}

TEST_F(XPManagerTest, ANegativeAmountIsRefusedAndChangesNothing) {
  Boot();
  storage().Prefs().SetInt("XP", 3000);
  XPManager::XPChanged.Add(&xpNotices_, &XPNotices::Heard);
  // The refusal comes before both the write and the announcement, so listeners hear nothing of it.
  XPManager::AddXP(-500);
  EXPECT_EQ(StoredXP(), 3000);
  EXPECT_EQ(xpNotices_.raised, 0);
  EXPECT_EQ(LogCount("[XPManager] Negative experience refused: -500"), 1u);

  XPManager::AddXP(0);
  EXPECT_EQ(xpNotices_.raised, 1) << "an accepted amount, even none, is announced";
}

TEST_F(XPManagerTest, AStoredCounterOutsideItsRangeReadsAsTheNearestBound) {
  Boot();
  // The stored value is brought into range before the addition: -40 counts as 0, so adding 1000
  // gives 1000 and not 960.
  storage().Prefs().SetInt("XP", -40);
  XPManager::AddXP(1000);
  EXPECT_EQ(StoredXP(), 1000);
  storage().Prefs().SetInt("XP", 99999);
  LoadBar();
  EXPECT_EQ(Count().Text(), "25000 XP");
  EXPECT_EQ(PaidSteps(), Steps(1, 25));
}

// 5000 XP reaches steps 1 to 5. Step 5 grants a key and needs no wallet, so it pays although the
// money steps before it cannot: an unpaid step does not stop the ones after it. Once Boot has made
// the wallet, the second load pays steps 1 to 4, 12000 in all, and leaves step 5 alone.
TEST_F(XPManagerTest, WithoutAWalletAMoneyStepStaysUnpaidUntilOneExists) {
  storage().Prefs().SetInt("XP", 5000);
  LoadBar();  // no start scene: no wallet
  EXPECT_EQ(PaidSteps(), std::set<int>{5}) << "only the key step could pay";
  EXPECT_TRUE(SecureCarKeysManager::HasCarKey("Escalade"));
  EXPECT_EQ(LogCount("[XPManager] No wallet: step 1 stays unpaid until the next refresh"), 1u);

  Boot();
  const int before = Money();
  LoadBar();
  EXPECT_EQ(Money() - before, 12000);
  EXPECT_EQ(PaidSteps(), Steps(1, 5));
}

// The marker may be set only after the key is stored. Marking first would lose the car, since a
// marked step is not tried again.
TEST_F(XPManagerTest, AKeyThatCannotBeWrittenLeavesItsStepUnpaid) {
  storage().Prefs().SetInt("XP", 5000);
  // The protected store cannot replace a folder standing where its file goes.
  std::filesystem::create_directories(world().DataDir() / services::Storage::kProtectedFile);
  LoadBar();
  EXPECT_EQ(PaidSteps().count(5), 0u);
  EXPECT_EQ(LogCount("[XPManager] The key of step 5 was not stored: the step stays unpaid"), 1u);

  std::filesystem::remove(world().DataDir() / services::Storage::kProtectedFile);
  LoadBar();
  EXPECT_EQ(PaidSteps().count(5), 1u) << "granted once the disk takes it";
  EXPECT_TRUE(SecureCarKeysManager::HasCarKey("Escalade"));
}

TEST_F(XPManagerTest, MoneyThatCannotBeSavedLeavesItsStepUnpaidAndIsPaidOnceLater) {
  Boot();
  const int before = Money();
  // The save file cannot be replaced while a folder stands in its place.
  std::filesystem::remove(SaveFilePath());
  std::filesystem::create_directory(SaveFilePath());
  // 1000 XP reaches only step 1, so the one blocked payment accounts for the whole result.
  storage().Prefs().SetInt("XP", 1000);
  LoadBar();
  EXPECT_TRUE(PaidSteps().empty());
  EXPECT_EQ(Money(), before) << "no money the disk does not hold";
  EXPECT_FALSE(Child("MoneyPopup").ActiveSelf());
  EXPECT_EQ(LogCount("[XPManager] The money of step 1 was not stored: the step stays unpaid"), 1u);

  std::filesystem::remove(SaveFilePath());
  Bar().RefreshUI();
  EXPECT_EQ(PaidSteps(), Steps(1, 1));
  EXPECT_EQ(Money(), before + 1000) << "paid once, not twice";
  // A missing record falls back to an empty object and reads as 0, so the check fails cleanly
  // instead of throwing.
  EXPECT_EQ(RecordOnDisk("iap").value_or(nlohmann::json::object()).value("Money", 0), before + 1000);
  EXPECT_TRUE(Child("MoneyPopup").ActiveSelf());
}

// One authored scale with a stored counter, and what a single load of the bar must pay for it.
struct ConfigCase {
  std::string name;
  int maxExperience;
  int milestoneStep;
  int xp;
  std::set<int> paid;
  int earned;
  std::vector<std::string> cars;
};
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

class XPConfigTest : public XPManagerTest, public ::testing::WithParamInterface<ConfigCase> {};

// Authored values other than 25000 and 1000, on a bar without marks.
TEST_P(XPConfigTest, TheAuthoredStepSetsEveryThreshold) {
  const ConfigCase& c = GetParam();
  Boot();
  storage().Prefs().SetInt("XP", c.xp);
  // The balance is taken between Boot and LoadBar, because the load itself pays.
  const int before = Money();
  LoadBar({.marks = 0, .maxExperience = c.maxExperience, .milestoneStep = c.milestoneStep});
  EXPECT_EQ(PaidSteps(), c.paid);
  EXPECT_EQ(Money() - before, c.earned);
  EXPECT_EQ(UnlockedCars(), c.cars);
}

// Rewards go by step number, not by XP: 1500 / 500 reaches steps 1 to 3 and pays the same 7000
// that 3100 XP pays at the default scale. At 13000 / 500 = 26 steps the money stays at the 131000
// of 25 steps. A ceiling of 24500 holds 24 full steps, yet step 25 is paid too. A step or ceiling
// of 0 pays nothing.
INSTANTIATE_TEST_SUITE_P(
    XP, XPConfigTest,
    ::testing::Values(ConfigCase{"HalfSteps", 25000, 500, 1500, {1, 2, 3}, 7000, {}},
                      // Steps past the reward table are marked but hand out nothing.
                      ConfigCase{"HalfStepsPastTheTable", 25000, 500, 13000, Steps(1, 26), 131000,
                                 kMilestoneCars},
                      // The last step pays at the ceiling although its threshold lies above it.
                      ConfigCase{"CeilingBetweenSteps", 24500, 1000, 24500, Steps(1, 25), 131000,
                                 kMilestoneCars},
                      ConfigCase{"NoStep", 25000, 0, 5000, {}, 0, {}},
                      ConfigCase{"NoCeiling", 0, 1000, 5000, {}, 0, {}}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
