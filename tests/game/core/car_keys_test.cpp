/*
 * Pins down the list of car names, the preference keys built from them and the handling of
 * owned-car keys in the plain and the protected store. The table test fills the stores before
 * start-up and then compares what the game reports with what the protected store holds. The
 * remaining tests start from a booted game and check granting, unmapped cars and lookup by key
 * name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/secure_car_keys_manager.h"
#include "support/game_fixture.h"

namespace {

using game::GlobalGameConstants;
using game::SecureCarKeysManager;

TEST(CatalogueTest, FiftyOneDistinctNamesInTheirFixedOrder) {
  const auto& names = GlobalGameConstants::CarNames;
  EXPECT_EQ(names.size(), 51u);
  EXPECT_EQ(names.front(), GlobalGameConstants::CobaltName);
  EXPECT_EQ(names.back(), "Sprinter Tow");
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
  // Positions count from 0, and a missing name gives 51, the end of the list. CLS 63 at 41 is
  // therefore the 42nd car.
  auto position = [&](std::string_view name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(position("Malibu 9"), position("Malibu 8"));
  EXPECT_LT(position("Nexia3"), position("Nexia2"));
  EXPECT_EQ(position("CLS 63"), 41);
}

TEST(CatalogueTest, PerCarKeysAreTheNameFollowedDirectlyByTheSuffix) {
  EXPECT_EQ(GlobalGameConstants::CarKey("CLS 63", GlobalGameConstants::BodyColor), "CLS 63_carColor");
  // The antenna constant yields the suffix _spoilerIndex, while the spoiler has its own
  // _realSpoilerIndex. Swapping them would make saved cars load each other's parts.
  EXPECT_EQ(GlobalGameConstants::CarKey("Supra", GlobalGameConstants::AntennaIndex), "Supra_spoilerIndex");
  EXPECT_EQ(GlobalGameConstants::CarKey("Supra", GlobalGameConstants::SpoilerIndex), "Supra_realSpoilerIndex");
  EXPECT_TRUE(GlobalGameConstants::IsCatalogueCar("Malibu 9"));
  // Names are compared with their exact case.
  EXPECT_FALSE(GlobalGameConstants::IsCatalogueCar("malibu 9"));
}

TEST(CarKeyMappingTest, EveryKeyCarIsInTheCatalogue) {
  for (const auto& [car, key] : SecureCarKeysManager::CarKeyMapping) {
    EXPECT_TRUE(GlobalGameConstants::IsCatalogueCar(car)) << car;
  }
}

struct KeyCase {
  const char* what;
  const char* car;
  const char* keyName;
  std::optional<int> plain;      // before start-up
  std::optional<int> protectedValue;
  bool presentAfter;
  int valueAfter;                // GetCarKey(car, -1)
  // Kept apart from presentAfter because a key may count through the plain store alone, as the old
  // plain 0 does.
  bool protectedEntryAfter;
};

// GoogleTest finds this overload through the type's namespace and prints the description of a
// failing case instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

class CarKeysStartUpTest : public testing_support::GameTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CarKeysStartUpTest, StartUpMigratesAndValidates) {
  const KeyCase& c = GetParam();
  // Both stores must be filled before Boot, because migration and validation run during start-up.
  if (c.plain) storage().Prefs().SetInt(c.keyName, *c.plain);
  if (c.protectedValue) storage().Protected().SetInt(c.keyName, *c.protectedValue);
  Boot();
  EXPECT_EQ(SecureCarKeysManager::HasCarKey(c.car), c.presentAfter);
  // The default of -1 tells an absent key from a stored 0.
  EXPECT_EQ(SecureCarKeysManager::GetCarKey(c.car, -1), c.valueAfter);
  EXPECT_EQ(storage().Protected().HoldsOwnEntry(c.keyName), c.protectedEntryAfter);
}

// Only 0 and 1 are valid values: 2 and 5 are removed from either store. A plain 1 is copied over,
// a plain 0 stays where it is, and for 911 the protected 1 beats the plain 0.
INSTANTIATE_TEST_SUITE_P(
    Table, CarKeysStartUpTest,
    ::testing::Values(
        KeyCase{"no key", "Chiron", "crn", std::nullopt, std::nullopt, false, -1, false},
        KeyCase{"old plain 0 still counts and survives", "Supra", "fnf", 0, std::nullopt, true, 0, false},
        KeyCase{"old plain 1 is copied into the protected store", "BMWM8", "m8", 1, std::nullopt, true, 1, true},
        KeyCase{"protected 2 is removed", "AMG GT", "amg", std::nullopt, 2, false, -1, false},
        KeyCase{"old plain 5 is removed", "Gallardo", "gallardo", 5, std::nullopt, false, -1, false},
        KeyCase{"own entry wins over an old plain one", "911", "911", 0, 1, true, 1, true},
        KeyCase{"a blank in the car name", "CLS 63", "CLS", 1, std::nullopt, true, 1, true}));

class CarKeysTest : public testing_support::GameTest {
 protected:
  CarKeysTest() { Boot(); }
};

TEST_F(CarKeysTest, GrantsAreFlushedAndSurviveAKilledProcess) {
  SecureCarKeysManager::SetCarKey("Escalade", 1);
  // Ends the process without the orderly close, so the grant survives only if SetCarKey has
  // written it to disk itself.
  Restart(false);
  EXPECT_TRUE(SecureCarKeysManager::HasCarKey("Escalade"));
  EXPECT_EQ(SecureCarKeysManager::GetCarKey("Escalade", 0), 1);
}

TEST_F(CarKeysTest, ACarOutsideTheMappingOnlyWarns) {
  SecureCarKeysManager::SetCarKey("Cobalt", 1);
  EXPECT_EQ(LogCount("[SecureCarKeys] Машина Cobalt не найдена в маппинге ключей."), 1u);
  EXPECT_FALSE(SecureCarKeysManager::HasCarKey("Cobalt"));
  // The caller's default comes back, here 7, and the attempted grant leaves no entry in the
  // protected store.
  EXPECT_EQ(SecureCarKeysManager::GetCarKey("Cobalt", 7), 7);
  EXPECT_TRUE(storage().Protected().Keys().empty());
}

TEST_F(CarKeysTest, AnyNameCountsWhenAPlainPreferenceHoldsIt) {
  // HasKey takes the key name itself rather than a car name, and an entry in the plain preferences
  // is enough for it.
  EXPECT_FALSE(SecureCarKeysManager::HasKey("ch"));
  game::PlayerPrefsManager::SaveInt("ch", 1);
  EXPECT_TRUE(SecureCarKeysManager::HasKey("ch"));
}

}  // namespace
