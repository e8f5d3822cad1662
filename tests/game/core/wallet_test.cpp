/*
 * Exercises the wallet from loading through earning and spending to a restart, comparing four
 * views of each step: the money in memory, the announced totals, the log and the record on disk. A
 * typical test seeds a record, boots, starts listening and then changes the money. An accepted
 * change is saved and announced, while a refused or unsaved one leaves money and record as they
 * were. The amount is kept from 0 to 200000.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/core/iap_system.h"
#include "game/garage/money_ui.h"
#include "game/garage/shop_money_panel.h"
#include "game/online/world/soft_currency_generator.h"
#include "support/game_fixture.h"

namespace {

using game::IAPSystem;
using nlohmann::json;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
// Must match the game's log text exactly, including the language. The cases append the amount and
// the closing sentence.
const std::string kNegativeWarning = "[Anti-Cheat] Попытка добавить отрицательное количество денег: ";
const std::string kCapWarning = "[Anti-Cheat] Попытка превысить максимальное количество денег. Ограничиваем до 200000.";

// Every total the wallet announces.
struct MoneyNotices {
  // Keeps one entry per notice, so a doubled announcement shows up as well as a missing one.
  std::vector<int> totals;
  void Heard(int money) { totals.push_back(money); }
};

class WalletTest : public testing_support::GameTest {
 protected:
  // The event is static and outlives the fixture, so the handler has to go before notices_ is
  // destroyed, or a later test would call into a dead object. Tests that never listened also pass
  // here and remove a handler that was not added.
  ~WalletTest() override { IAPSystem::OnUpdateMoney.Remove(&notices_, &MoneyNotices::Heard); }

  // A wallet record stored by an earlier run, exactly as given.
  void Seed(const json& record) { ASSERT_TRUE(storage().Save().Save("iap", record)); }
  // The record leaves out RemoveAds, which the load accepts. A save by the wallet writes that
  // field, so its absence on disk later proves that nothing was saved.
  void BootWith(int money) {
    Seed(json{{"Money", money}});
    Boot();
  }
  // Call it after Boot to hear only the test's own changes, since the boot announces the loaded
  // total. Call it before to catch that first notice.
  void Listen() { IAPSystem::OnUpdateMoney.Add(&notices_, &MoneyNotices::Heard); }
  // The record as it stands on disk, not as the game holds it.
  [[nodiscard]] std::optional<json> RecordOnDisk() {
    // The qualifier is needed because this overload hides the base function of the same name.
    return GameTest::RecordOnDisk("iap");
  }
  // Needs a living wallet, so a boot must come first.
  static IAPSystem& Wallet() { return *IAPSystem::Instance(); }

  MoneyNotices notices_;
};

TEST_F(WalletTest, AFreshInstallHoldsAThousandFromCreationAndAnnouncesItAtTheFirstFrame) {
  Listen();
  // Created by hand and without Boot, so that the state before the first frame can be observed.
  IAPSystem& wallet = world().CreateObject("Wallet").AddComponent<IAPSystem>();
  EXPECT_EQ(wallet.Money(), 1000) << "before the first frame";
  EXPECT_FALSE(wallet.RemoveAds());
  EXPECT_TRUE(notices_.totals.empty());

  Frames();
  EXPECT_EQ(wallet.Money(), 1000);
  EXPECT_EQ(notices_.totals, std::vector<int>{1000});
  EXPECT_EQ(LogCount("Money loaded: 1000"), 1u);
  EXPECT_EQ(RecordOnDisk(), std::nullopt) << "loading a missing record writes nothing";
}

struct LoadCase {
  std::string name;
  // Held as JSON and not as int, so that rows can store fractions and numbers no int can hold.
  json stored;
  int loaded;
  bool rewritten;  // the clamp saved at once
};
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class WalletLoadTest : public WalletTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(WalletLoadTest, ClampsIntoRangeAndWritesBackOnlyARepair) {
  const LoadCase& c = GetParam();
  Seed(json{{"Money", c.stored}, {"RemoveAds", true}});
  Boot();
  EXPECT_EQ(Wallet().Money(), c.loaded);
  EXPECT_TRUE(Wallet().RemoveAds());
  EXPECT_EQ(LogCount("Money loaded: " + std::to_string(c.loaded)), 1u);
  // Only a clamp is written back. A stored -50 becomes 0 on disk too, whereas 1500.7 is used as
  // 1500 and stays 1500.7 in the file.
  const json expectedOnDisk =
      c.rewritten ? json{{"Money", c.loaded}, {"RemoveAds", true}} : json{{"Money", c.stored}, {"RemoveAds", true}};
  EXPECT_EQ(RecordOnDisk(), expectedOnDisk);
}

// The large rows guard against narrowing before clamping. 10000000000 does not fit an int and
// 18000000000000000000 does not even fit a signed 64-bit integer, yet both must end at 200000 and
// not at some wrapped value.
INSTANTIATE_TEST_SUITE_P(
    Wallet, WalletLoadTest,
    ::testing::Values(LoadCase{"InRange", 5000, 5000, false}, LoadCase{"Zero", 0, 0, false},
                      LoadCase{"AtTheCap", 200000, 200000, false}, LoadCase{"Negative", -50, 0, true},
                      LoadCase{"AboveTheCap", 250000, 200000, true},
                      LoadCase{"BeyondInt", 10000000000LL, 200000, true},
                      LoadCase{"BeyondUnsignedInt", 18000000000000000000ULL, 200000, true},
                      LoadCase{"FarBelowInt", -10000000000LL, 0, true},
                      LoadCase{"FractionTruncated", 1500.7, 1500, false}),
    [](const auto& testCase) { return testCase.param.name; });

class UnreadableWalletTest : public WalletTest, public ::testing::WithParamInterface<json> {};

TEST_P(UnreadableWalletTest, StopsTheLoadAndIsKeptAsideBeforeTheWalletIsNextSaved) {
  Seed(GetParam());
  Listen();
  Boot();
  EXPECT_EQ(Wallet().Money(), 1000) << "the fresh record from creation stays in use";
  EXPECT_EQ(LogCount("[IAPSystem] The wallet record cannot be read"), 1u);
  EXPECT_EQ(LogCount("Money loaded"), 0u) << "the load stopped there";
  EXPECT_TRUE(notices_.totals.empty()) << "nothing announced";
  EXPECT_EQ(RecordOnDisk(), GetParam()) << "nothing written by the load";

  // The copy has to exist before Earn is called, because that save replaces the unreadable record.
  const auto kept = KeptAsideRecords("iap");
  ASSERT_EQ(kept.size(), 1u);
  Wallet().Earn(10);
  // The sum starts from the fresh 1000 and not from anything in the old record, and RemoveAds is
  // false even where the old record said true.
  EXPECT_EQ(RecordOnDisk(), (json{{"Money", 1010}, {"RemoveAds", false}}));
  std::ifstream keptFile(kept.front());
  const json keptRecord = json::parse(keptFile);
  EXPECT_EQ(keptRecord, GetParam()) << "the old record survives the save";
}

// The rows cover money of the wrong type, missing money, a record that is no object, and a
// RemoveAds that is no boolean. Unlike RemoveAds, Money may not be left out.
INSTANTIATE_TEST_SUITE_P(Wallet, UnreadableWalletTest,
                         ::testing::Values(json{{"Money", "lots"}}, json{{"RemoveAds", true}}, json("broken"),
                                           // Out of range, yet no clamp may write over what could not be read.
                                           json{{"Money", -5}, {"RemoveAds", "yes"}}));

struct EarnCase {
  std::string name;
  int money;
  int amount;
  int total;
  std::string warning;  // empty: none
};
void PrintTo(const EarnCase& c, std::ostream* out) { *out << c.name; }

class WalletEarnTest : public WalletTest, public ::testing::WithParamInterface<EarnCase> {};

TEST_P(WalletEarnTest, AddsUpToTheCapAndRefusesNegativeAmounts) {
  const EarnCase& c = GetParam();
  BootWith(c.money);
  Listen();
  Wallet().Earn(c.amount);

  EXPECT_EQ(Wallet().Money(), c.total);
  // Only negative amounts are refused. Zero goes the normal way, so it is saved and announced
  // although the total stays the same.
  const bool refused = c.amount < 0;
  EXPECT_EQ(notices_.totals, refused ? std::vector<int>{} : std::vector<int>{c.total});
  const json onDisk = refused ? json{{"Money", c.money}} : json{{"Money", c.total}, {"RemoveAds", false}};
  EXPECT_EQ(RecordOnDisk(), onDisk);
  // Counts by the shared prefix, so a second or different warning fails the test even if the
  // expected one is there.
  EXPECT_EQ(LogCount("[Anti-Cheat]"), c.warning.empty() ? 0u : 1u);
  if (!c.warning.empty()) {
    EXPECT_EQ(LogCount(c.warning), 1u) << c.warning;
  }
}

// The cap itself is allowed: 199990 + 10 gives 200000 without a warning, while 199990 + 11 would
// be 200001 and is cut with one. Adding the largest int to 1000 would overflow an int, so the sum
// cannot simply be formed and compared.
INSTANTIATE_TEST_SUITE_P(
    Wallet, WalletEarnTest,
    ::testing::Values(EarnCase{"Plain", 1000, 500, 1500, ""}, EarnCase{"Zero", 1000, 0, 1000, ""},
                      EarnCase{"ExactlyToTheCap", 199990, 10, 200000, ""},
                      EarnCase{"PastTheCap", 199990, 11, 200000, kCapWarning},
                      EarnCase{"AtTheCapAlready", 200000, 1, 200000, kCapWarning},
                      EarnCase{"LargestIntCannotWrap", 1000, kIntMax, 200000, kCapWarning},
                      EarnCase{"Negative", 1000, -1, 1000, kNegativeWarning + "-1. Игнорируем."},
                      EarnCase{"SmallestInt", 1000, kIntMin, 1000,
                               kNegativeWarning + std::to_string(kIntMin) + ". Игнорируем."}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(WalletTest, AnEarnTheDiskDoesNotTakeAddsNothingAndSaysSo) {
  BootWith(1000);
  Listen();
  // The save file cannot be replaced while a folder stands in its place.
  std::filesystem::remove(SaveFilePath());
  std::filesystem::create_directory(SaveFilePath());
  // The amount must not stay in memory after the failed save, or the game would show money that
  // the next start does not have.
  EXPECT_FALSE(Wallet().Earn(500));
  EXPECT_EQ(Wallet().Money(), 1000);
  EXPECT_TRUE(notices_.totals.empty());
  EXPECT_EQ(LogCount("[IAPSystem] 500 money not earned: the wallet could not be saved"), 1u);

  // This removes a directory only when it is empty, so it relies on the failed save having left
  // nothing inside.
  std::filesystem::remove(SaveFilePath());
  EXPECT_TRUE(Wallet().Earn(500));
  EXPECT_EQ(Wallet().Money(), 1500);
  EXPECT_EQ(notices_.totals, std::vector<int>{1500});
  EXPECT_EQ(RecordOnDisk(), (json{{"Money", 1500}, {"RemoveAds", false}}));
  EXPECT_FALSE(Wallet().Earn(-1)) << "a refused amount is no earning either";
}

TEST_F(WalletTest, ASpendTheDiskDoesNotTakeTakesNothingAndSaysSo) {
  BootWith(1000);
  Listen();
  std::filesystem::remove(SaveFilePath());
  std::filesystem::create_directory(SaveFilePath());
  // The price must be given back when the save fails, leaving 1000 and not 600 in memory.
  EXPECT_FALSE(Wallet().Spend(400));
  EXPECT_EQ(Wallet().Money(), 1000);
  EXPECT_TRUE(notices_.totals.empty());
  EXPECT_EQ(LogCount("[IAPSystem] 400 money not spent: the wallet could not be saved"), 1u);

  std::filesystem::remove(SaveFilePath());
  // The disk takes files again, so the same spend now goes through: 1000 - 400 = 600.
  EXPECT_TRUE(Wallet().Spend(400));
  EXPECT_EQ(notices_.totals, std::vector<int>{600});
  EXPECT_EQ(RecordOnDisk(), (json{{"Money", 600}, {"RemoveAds", false}}));
}

struct SpendCase {
  std::string name;
  int money;
  int price;
  bool taken;
  int total;
};
void PrintTo(const SpendCase& c, std::ostream* out) { *out << c.name; }

class WalletSpendTest : public WalletTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(WalletSpendTest, TakesWhatIsThereAndARefusalChangesNothing) {
  const SpendCase& c = GetParam();
  BootWith(c.money);
  Listen();
  // Asked before spending, because the spend changes the answer: with 500 and a price of 500 it is
  // true now and would be false once the wallet is empty.
  EXPECT_EQ(Wallet().IsEnoughMoney(c.price), c.taken) << "the test agrees with the spend";
  EXPECT_EQ(Wallet().Spend(c.price), c.taken);

  EXPECT_EQ(Wallet().Money(), c.total);
  EXPECT_EQ(notices_.totals, c.taken ? std::vector<int>{c.total} : std::vector<int>{});
  // A refused spend leaves the seeded record without RemoveAds, and a taken one rewrites it with
  // the field.
  const json onDisk = c.taken ? json{{"Money", c.total}, {"RemoveAds", false}} : json{{"Money", c.money}};
  EXPECT_EQ(RecordOnDisk(), onDisk) << "saved exactly when taken";
  EXPECT_EQ(LogCount("[Anti-Cheat]"), 0u) << "a refused spend is silent";
}

// A free item counts as taken and is saved and announced. Negative prices are refused although
// they are below the balance, since subtracting -1 from 500 would add money and subtracting the
// smallest int would overflow.
INSTANTIATE_TEST_SUITE_P(Wallet, WalletSpendTest,
                         ::testing::Values(SpendCase{"All", 500, 500, true, 0}, SpendCase{"Part", 500, 120, true, 380},
                                           SpendCase{"Free", 500, 0, true, 500},
                                           SpendCase{"TooMuch", 500, 600, false, 500},
                                           SpendCase{"Negative", 500, -1, false, 500},
                                           SpendCase{"SmallestInt", 500, kIntMin, false, 500},
                                           SpendCase{"LargestInt", 500, kIntMax, false, 500}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(WalletPriceTest, APositivePriceIsTruncatedAndEverythingElseIsFree) {
  const float infinity = std::numeric_limits<float>::infinity();
  // NaN is neither above nor below zero, so it must land on the free side. Infinity and 1e12 end
  // at the largest int, because converting a float beyond the range of int is undefined in C++.
  const struct {
    float price;
    int actual;
  } cases[] = {{99.9f, 99},  {1.f, 1},      {0.5f, 0}, {0.f, 0},        {-0.f, 0},       {-3.7f, 0},
               {200000.f, 200000}, {std::nanf(""), 0}, {-infinity, 0}, {infinity, kIntMax}, {1e12f, kIntMax}};
  for (const auto& c : cases) EXPECT_EQ(IAPSystem::GetActualPrice(c.price), c.actual) << c.price;
}

TEST_F(WalletTest, TheThreeRewardEventsReachEarnOnlyWhileTheWalletIsEnabled) {
  Boot();
  game::SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Raise(100);
  game::MoneyUI::OnAddRewardedMoney.Raise(20);
  game::ShopMoneyPanel::OnAddRewardedMoney.Raise(3);
  // 1000 + 100 + 20 + 3. Each reward has its own decimal digit, so the total shows which event was
  // lost or counted twice.
  EXPECT_EQ(Wallet().Money(), 1123);

  Wallet().SetEnabled(false);
  game::SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Raise(100);
  game::MoneyUI::OnAddRewardedMoney.Raise(20);
  game::ShopMoneyPanel::OnAddRewardedMoney.Raise(3);
  EXPECT_EQ(Wallet().Money(), 1123);

  Wallet().SetEnabled(true);
  game::SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Raise(100);
  game::MoneyUI::OnAddRewardedMoney.Raise(20);
  game::ShopMoneyPanel::OnAddRewardedMoney.Raise(3);
  // 1123 + 123. A subscription doubled by enabling again would give 1369.
  EXPECT_EQ(Wallet().Money(), 1246) << "enabled again, each reward counts once";

  // Rewards pass through the same check as a direct Earn, so a negative one is logged and ignored.
  game::SoftCurrencyGenerator::OnAddCollectedSoftCurrency.Raise(-5);
  EXPECT_EQ(Wallet().Money(), 1246);
  EXPECT_EQ(LogCount(kNegativeWarning + "-5. Игнорируем."), 1u);
}

TEST_F(WalletTest, MoneyAndTheAdsRemovalSurviveAKilledProcess) {
  Boot();
  Wallet().Earn(250);
  Wallet().EnableRemoveAds();
  // Nothing here asks for a save, so both changes must have reached the disk when they were made.
  // The fresh 1000 and the earned 250 give 1250.
  Restart(false);
  EXPECT_EQ(Wallet().Money(), 1250);
  EXPECT_TRUE(Wallet().RemoveAds());
}

}  // namespace
