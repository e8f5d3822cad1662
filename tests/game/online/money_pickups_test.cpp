/*
 * Checks how money pickups are placed on numbered points, collected, paid for and replaced. The
 * plain generator draws a random set up to its limit or, in bonus mode, places the bonuses not yet
 * taken; the multiplayer one works through the points in blocks of ten. Placing happens on the
 * first frame after MakeGenerator, so tests run a frame before looking. Credit comes partway
 * through the collecting animation, and a refill can appear then, before the old pickup has gone
 * back to the pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object_pool.h"
#include "game/online/world/multiplayer_soft_currency_generator.h"
#include "game/online/world/soft_currency_collectable.h"
#include "tests/game/online/pickup_fixture.h"

namespace {

using game::MultiplayerSoftCurrencyGenerator;
using game::SoftCurrencyCollectable;
using game::SoftCurrencyGenerator;

// The upper end is left out: Range(20, 25) gives 20 to 24.
std::set<int> Range(int from, int to) {
  std::set<int> points;
  for (int p = from; p < to; ++p) points.insert(p);
  return points;
}

class MoneyPickupsTest : public online_testing::PickupTest {
 protected:
  // The points holding a waiting pickup.
  std::set<int> Placed() {
    std::set<int> points;
    for (auto* pickup : world().FindObjectsOfType<SoftCurrencyCollectable>()) {
      // A collected pickup stays in the world until its animation ends, while its replacement may
      // already wait at the same point. Leaving out the ones being collected keeps the two apart.
      if (!pickup->IsCollecting()) points.insert(pickup->_pointNumber);
    }
    return points;
  }
  SoftCurrencyCollectable* PickupAt(int point) {
    for (auto* pickup : world().FindObjectsOfType<SoftCurrencyCollectable>()) {
      if (pickup->_pointNumber == point && !pickup->IsCollecting()) return pickup;
    }
    return nullptr;
  }
  // Collects a placed pickup and lets its animation run out.
  void Take(int point) {
    SoftCurrencyCollectable* pickup = PickupAt(point);
    ASSERT_NE(pickup, nullptr) << "no pickup at " << point;
    pickup->Collect();
    // Long enough for both the credit at 0.2 s and the release at 0.4 s.
    Seconds(0.5);
  }
  void TakeAll() {
    // Placed returns its own set, filled before the first Take, so the batch that the last pickup
    // brings is not collected as well.
    for (int point : Placed()) Take(point);
  }
};

TEST_F(MoneyPickupsTest, TheOwnCarIsPaidAtPointTwoSecondsAndThePickupIsGoneAtPointFour) {
  MakeGenerator(2, false, 2, 100);
  Frames();
  // With two points and a limit of two the random draw has to use both, so point 0 is sure to hold
  // a pickup.
  ASSERT_EQ(Placed(), (std::set<int>{0, 1}));
  // Held as the object and not the component, since release to the pool only deactivates it and
  // its active state can still be asked for.
  const engine::Ref<engine::Object> pickup(PickupAt(0)->GetObject());
  DropCar(PointPosition(0));
  Frames(2);
  EXPECT_EQ(LogCount("collect"), 1u);
  EXPECT_EQ(Money(), 1000) << "not at contact";
  Seconds(0.2);
  EXPECT_EQ(Money(), 1100);
  EXPECT_TRUE(pickup->ActiveSelf()) << "still shrinking";
  Seconds(0.2);
  EXPECT_FALSE(pickup->ActiveSelf()) << "back in the pool";
  EXPECT_EQ(Money(), 1100);
  EXPECT_EQ(LogCount("collect"), 1u) << "the trigger is off while collecting";
}

TEST_F(MoneyPickupsTest, ACarThatIsNotThePlayersTakesNothing) {
  MakeGenerator(1, false, 1, 100);
  Frames();
  DropCar(PointPosition(0), false);
  Seconds(1);
  EXPECT_EQ(LogCount("collect"), 0u);
  EXPECT_EQ(Money(), 1000);
  EXPECT_EQ(Placed(), std::set<int>{0});
}

TEST_F(MoneyPickupsTest, CollectingTwiceCreditsOnce) {
  MakeGenerator(2, false, 2, 100);
  Frames();
  SoftCurrencyCollectable* pickup = PickupAt(0);
  pickup->Collect();
  pickup->Collect();
  Seconds(0.5);
  EXPECT_EQ(Money(), 1100);
  EXPECT_EQ(LogCount("collect"), 1u);
}

TEST_F(MoneyPickupsTest, APickupUnderTwoGeneratorsIsPaidOnlyByTheOneThatPlacedIt) {
  MakeGenerator(1, false, 1, 100, "First");
  MakeGenerator(1, false, 1, 100, "Second");
  Frames();
  std::vector<SoftCurrencyCollectable*> pickups = world().FindObjectsOfType<SoftCurrencyCollectable>();
  ASSERT_EQ(pickups.size(), 2u);
  pickups.front()->Collect();
  Seconds(0.5);
  EXPECT_EQ(Money(), 1100);
  // Both pickups carry point number 0, so a generator going by the number alone would pay and
  // refill too, giving 1200 in money and three pickups. Here one is the refill and one was never
  // touched.
  EXPECT_EQ(world().FindObjectsOfType<SoftCurrencyCollectable>().size(), 2u)
      << "only the placing generator refilled; the other still has its pickup out";
}

TEST_F(MoneyPickupsTest, TheLastPickupOfABatchBringsAFreshBatch) {
  auto& generator = MakeGenerator(8, false, 3, 100);
  Frames();
  EXPECT_EQ(Placed().size(), 3u);
  TakeAll();
  EXPECT_EQ(Money(), 1300);
  EXPECT_EQ(Placed().size(), 3u) << "a new random subset";
  // Three and not six: the used points of the finished batch are cleared before the new one is
  // drawn.
  EXPECT_EQ(generator._usedPointsNumbers.size(), 3u);
}

TEST_F(MoneyPickupsTest, BlocksOfTenFollowEachOtherAndWrapAtTheEndOfTheList) {
  // The limit of 3 has no effect on blocks. With 25 points they are 0 to 9, 10 to 19 and the short
  // 20 to 24, after which the count starts over.
  auto& generator = MakeGenerator<MultiplayerSoftCurrencyGenerator>(25, false, 3, 100);
  Frames();
  std::vector<std::set<int>> blocks;
  for (int i = 0; i < 4; ++i) {
    blocks.push_back(Placed());
    TakeAll();
  }
  EXPECT_EQ(blocks[0], Range(0, 10));
  EXPECT_EQ(blocks[1], Range(10, 20));
  EXPECT_EQ(blocks[2], Range(20, 25));
  EXPECT_EQ(blocks[3], Range(0, 10)) << "wrapped after the third block, not after the sixth";
  // Each TakeAll brings the next block, so after four rounds the fifth one, points 10 to 19, is
  // out and the counter stands at the block after it.
  EXPECT_EQ(generator._counter, 2) << "five blocks placed so far";
}

struct LayoutCase {
  const char* what;
  bool multiplayerBlocks;
  bool bonuses;
  int points;
  int maxSpawned;
  // Bonus numbers start at 1 and points at 0, so bonus n sits on point n - 1. With bonus 2 taken
  // on seven points, point 1 stays empty.
  std::vector<int> takenBonuses;  // flags already on the phone
  std::set<int> placedPoints;     // empty set with count below: only the count is known
  std::size_t placedCount;
  bool error;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.what; }

class GeneratorLayoutTest : public MoneyPickupsTest, public ::testing::WithParamInterface<LayoutCase> {};


TEST_P(GeneratorLayoutTest, TheFirstFramePlaces) {
  const LayoutCase& c = GetParam();
  // The flags have to be stored before the generator exists, because the first frame already
  // decides what is placed.
  for (int bonus : c.takenBonuses) storage().Prefs().SetInt(SoftCurrencyGenerator::OnlineBonusKey(bonus), 1);
  if (c.multiplayerBlocks) {
    MakeGenerator<MultiplayerSoftCurrencyGenerator>(c.points, c.bonuses, c.maxSpawned);
  } else {
    MakeGenerator(c.points, c.bonuses, c.maxSpawned);
  }
  Frames();
  const std::set<int> placed = Placed();
  EXPECT_EQ(placed.size(), c.placedCount);
  if (!c.placedPoints.empty()) {
    EXPECT_EQ(placed, c.placedPoints);
  }
  EXPECT_EQ(world().GetLog().Contains("[SoftCurrency] Online bonuses need 20 spawn points"), c.error);
  EXPECT_LE(LogCount("[SoftCurrency] Online bonuses need"), 1u);
}

// The limit counts only for the plain refill: 6 of 10 points, or all 4 when 9 are asked for.
// Bonuses stop at twenty even on 30 points, and three taken ones leave 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorLayoutTest,
    ::testing::Values(
        LayoutCase{"refill keeps its limit", false, false, 10, 6, {}, {}, 6, false},
        LayoutCase{"refill above the list uses every point", false, false, 4, 9, {}, Range(0, 4), 4, false},
        LayoutCase{"refill of zero places nothing", false, false, 10, 0, {}, {}, 0, false},
        LayoutCase{"refill below zero places nothing", false, false, 10, -2, {}, {}, 0, false},
        LayoutCase{"bonuses: the twenty untaken", false, true, 30, 6, {}, Range(0, 20), 20, false},
        LayoutCase{"bonuses: taken ones stay away", false, true, 20, 6, {1, 5, 20}, {}, 17, false},
        LayoutCase{"bonuses: all taken, nothing", false, true, 20, 6,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {}, 0, false},
        LayoutCase{"bonuses on too few points: those present, one error", false, true, 7, 6, {2}, {0, 2, 3, 4, 5, 6}, 6,
                   true},
        LayoutCase{"blocks ignore the limit", true, false, 60, 3, {}, Range(0, 10), 10, false},
        LayoutCase{"blocks in bonus mode ignore the flags", true, true, 20, 6, {1, 2}, Range(0, 10), 10, false},
        LayoutCase{"blocks on no points: nothing", true, false, 0, 6, {}, {}, 0, false}));

TEST_F(MoneyPickupsTest, ABonusPaysItsTableAmountOnceAndIsNeverPlacedAgain) {
  MakeGenerator(20, true);
  Frames();
  Take(11);
  // Point 11 holds bonus 12, whose amount comes from the bonus table and not from the generator's
  // own price.
  EXPECT_EQ(Money(), 1000 + 40000) << "bonus 12";
  EXPECT_EQ(storage().Prefs().GetInt("online_bonus_12", 0), 1);
  EXPECT_FALSE(Placed().contains(11));
  EXPECT_EQ(Placed().size(), 19u) << "nothing respawns in bonus mode";

  Load("Start");
  Frames(2);
  MakeGenerator(20, true);
  Frames();
  EXPECT_FALSE(Placed().contains(11)) << "a later visit";
}

TEST_F(MoneyPickupsTest, ABonusTakenJustBeforeTheAppIsKilledIsNotPaidAgain) {
  MakeGenerator(20, true);
  Frames();
  Take(0);
  const int paid = Money();
  EXPECT_EQ(paid, 1000 + 5000);
  // A flag that was set but not yet written out would be lost here, and bonus 1 would be placed
  // and paid a second time.
  Restart(false);
  EXPECT_TRUE(storage().Prefs().HasKey("online_bonus_1")) << "flushed with the credit";
  MakeGenerator(20, true);
  Frames();
  EXPECT_FALSE(Placed().contains(0));
  EXPECT_EQ(Money(), paid);
}

TEST_F(MoneyPickupsTest, WithNobodyToCreditABonusItIsNeitherPaidNorMarked) {
  game::IAPSystem::Instance()->SetEnabled(false);
  MakeGenerator(20, true);
  Frames();
  Take(0);
  // Marking the bonus without a credit would lose it for good, so the flag has to stay unset until
  // someone can be paid.
  EXPECT_FALSE(storage().Prefs().HasKey("online_bonus_1"));
  game::IAPSystem::Instance()->SetEnabled(true);
  MakeGenerator(20, true, 6, 100, "Again");
  Frames();
  Take(0);
  EXPECT_EQ(Money(), 1000 + 5000);
}

TEST_F(MoneyPickupsTest, PickupsComeFromThePoolAndGoBackToIt) {
  MakeGenerator(1, false, 1, 100);
  Frames();
  const engine::Object* first = &PickupAt(0)->GetObject();
  Take(0);
  EXPECT_NE(&PickupAt(0)->GetObject(), first) << "refilled at the credit, before the first was released";
  Take(0);
  // Two objects take turns: the second is fetched while the first still shrinks, and by the next
  // credit the first is back in the pool and ready for use.
  EXPECT_EQ(&PickupAt(0)->GetObject(), first) << "the second refill reused the released pickup";
}

}  // namespace
