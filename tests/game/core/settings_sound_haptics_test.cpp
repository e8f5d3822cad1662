/*
 * Tests the player's settings record and the sound and vibration that depend on it. The settings
 * tests mostly seed a record, create the Settings component, which loads it, and compare memory,
 * file, log and kept copies. The sound and vibration fixtures build on that one and boot the whole
 * game, then read what was played from the engine's audio log and pulse list. Settings are shared
 * through one instance, so a test switches sound or vibration by writing to Data(). Vibration also
 * depends on game time, so those tests advance the clock before a pulse can pass.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/core/haptics.h"
#include "game/core/iap_system.h"
#include "game/core/settings.h"
#include "game/core/sound_system.h"
#include "game/core/vibrate_system.h"
#include "engine/device/audio_log.h"
#include "engine/device/haptics.h"
#include "engine/render/quality_settings.h"
#include "support/game_fixture.h"

namespace {

using game::QualityTypes;
using game::Settings;
using game::VibrationTypes;
using nlohmann::json;

const json kDefaultsRecord = {{"Sound", true}, {"Vibrate", true}, {"Quality", 0}};

class SettingsTest : public testing_support::GameTest {
 protected:
  // Must run before CreateSettings(), since the record is read when the component is created. A
  // failed ASSERT leaves just this helper, not the calling test.
  void Seed(const json& record) { ASSERT_TRUE(storage().Save().Save("Settings", record)); }
  [[nodiscard]] std::optional<json> RecordOnDisk() {
    return GameTest::RecordOnDisk("Settings");
  }
  // The settings alone, so that nothing else touches the quality level.
  Settings& CreateSettings() { return world().CreateObject("Settings").AddComponent<Settings>(); }
  static engine::render::QualitySettings& Quality() { return engine::render::QualitySettings::Current(); }
  static Settings::SettingsData& Data() { return Settings::Instance()->Data; }
};

TEST_F(SettingsTest, FirstStartSavesTheDefaultsAndAppliesQualityLevelZero) {
  // Starts from 2 so that the 0 found below must have been set by Settings, not left over from
  // before.
  ASSERT_TRUE(Quality().SetQualityLevel(2));
  Settings& settings = CreateSettings();
  EXPECT_EQ(settings.Data, Settings::SettingsData{});
  EXPECT_TRUE(settings.Sound());
  EXPECT_TRUE(settings.Vibrate());
  EXPECT_EQ(settings.Data.Quality, QualityTypes::Low);
  EXPECT_EQ(Quality().GetQualityLevel(), 0);
  EXPECT_EQ(RecordOnDisk(), kDefaultsRecord);
}

TEST_F(SettingsTest, ALaterStartUsesTheStoredRecordAndLeavesTheQualityLevelAlone) {
  const json stored = {{"Sound", false}, {"Vibrate", true}, {"Quality", 2}};
  Seed(stored);
  // 1 differs both from the stored 2 and from the default 0, so applying either at creation would
  // show.
  ASSERT_TRUE(Quality().SetQualityLevel(1));
  Settings& settings = CreateSettings();
  EXPECT_FALSE(settings.Sound());
  EXPECT_TRUE(settings.Vibrate());
  EXPECT_EQ(settings.Data.Quality, QualityTypes::High);
  EXPECT_EQ(Quality().GetQualityLevel(), 1);
  EXPECT_EQ(RecordOnDisk(), stored) << "nothing written at creation";
}

class UnreadableSettingsTest : public SettingsTest, public ::testing::WithParamInterface<json> {};

TEST_P(UnreadableSettingsTest, GiveTheDefaultsAndAreKeptAsideBeforeTheyAreReplaced) {
  Seed(GetParam());
  Settings& settings = CreateSettings();
  EXPECT_EQ(settings.Data, Settings::SettingsData{});
  EXPECT_EQ(LogCount("[Settings] The settings record cannot be read"), 1u);
  // Counted before Save() is called, which shows that loading, not saving, makes the copy.
  EXPECT_EQ(KeptAsideRecords("Settings").size(), 1u);
  settings.Save();
  EXPECT_EQ(RecordOnDisk(), kDefaultsRecord);
}

// 3 and -1 lie just outside the levels 0 to 2. 4294967297 is 2^32 + 1 and -4294967295 is 1 - 2^32,
// so cut down to 32 bits both would become 1, a valid level.
INSTANTIATE_TEST_SUITE_P(Settings, UnreadableSettingsTest,
                         ::testing::Values(json("oops"), json::array({true, true, 0}),
                                           json{{"Sound", "yes"}, {"Vibrate", true}, {"Quality", 0}},
                                           json{{"Vibrate", 1}},
                                           json{{"Sound", true}, {"Vibrate", true}, {"Quality", 3}},
                                           json{{"Sound", true}, {"Vibrate", true}, {"Quality", -1}},
                                           // Beyond int: must not wrap round into a level, nor overflow the cast.
                                           json{{"Sound", true}, {"Vibrate", true}, {"Quality", 4294967297u}},
                                           json{{"Sound", true}, {"Vibrate", true}, {"Quality", -4294967295}},
                                           json{{"Sound", true}, {"Vibrate", true}, {"Quality", 1e300}}));

struct PartialRecordCase {
  const char* name;
  json stored;
  Settings::SettingsData loaded;
};
void PrintTo(const PartialRecordCase& c, std::ostream* out) { *out << c.name; }

class PartialSettingsTest : public SettingsTest, public ::testing::WithParamInterface<PartialRecordCase> {};

TEST_P(PartialSettingsTest, KeepWhatTheyHoldAndGiveTheDefaultsForTheRest) {
  const PartialRecordCase& c = GetParam();
  Seed(c.stored);
  Settings& settings = CreateSettings();
  EXPECT_EQ(settings.Data, c.loaded);
  // Missing fields are not a failure: they leave no log line and no copy, in contrast to a field
  // of the wrong type.
  EXPECT_EQ(LogCount("[Settings]"), 0u);
  EXPECT_TRUE(KeptAsideRecords("Settings").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PartialSettingsTest,
    ::testing::Values(
        PartialRecordCase{"NoQuality", {{"Sound", false}, {"Vibrate", true}}, {false, true, QualityTypes::Low}},
        PartialRecordCase{"NoSound", {{"Vibrate", false}, {"Quality", 1}}, {true, false, QualityTypes::Middle}},
        PartialRecordCase{"OnlyQuality", {{"Quality", 2}}, {true, true, QualityTypes::High}},
        PartialRecordCase{"NullIsMissing", {{"Sound", nullptr}, {"Vibrate", false}}, {true, false, QualityTypes::Low}},
        PartialRecordCase{"Empty", json::object(), {}},
        PartialRecordCase{"UnknownFieldsIgnored", {{"Sound", false}, {"Music", 3}}, {false, true, QualityTypes::Low}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SettingsTest, ChoicesSavedWhenTheAppLosesFocusSurviveAKilledProcess) {
  Boot();
  Data() = {false, false, QualityTypes::High};
  // The assignment above changes memory alone; losing focus is what writes it, and Restart(false)
  // then ends the run without a quit.
  world().SetFocus(false);
  Restart(false);
  // The quality manager then brings in the stored preference over the record's quality.
  EXPECT_EQ(RecordOnDisk(), (json{{"Sound", false}, {"Vibrate", false}, {"Quality", 2}}));
  EXPECT_FALSE(Data().Sound);
  EXPECT_FALSE(Data().Vibrate);

  Data().Sound = true;  // neither saved nor flushed by focus
  Restart(false);
  EXPECT_FALSE(Data().Sound) << "only a save reaches the file";
}

TEST_F(SettingsTest, ChoicesAreSavedWhenTheAppQuits) {
  Boot();
  Data().Vibrate = false;
  // Unlike Restart(false), this one quits first, and that is the only occasion for a save here.
  Restart(true);
  EXPECT_FALSE(Data().Vibrate);
}

class SoundTest : public SettingsTest {
 protected:
  // The game already runs when a test body starts, so a Seed() there would come too late for the
  // load.
  SoundTest() { Boot(); }
  static game::SoundSystem& Sound() { return *game::SoundSystem::Instance(); }
  static std::size_t Played(const std::string& clip) { return engine::AudioLog::Current().Count(clip); }
};

TEST_F(SoundTest, ClickAndPurchaseSoundsPlayOnceOnThePlayersSourceWhileSoundIsOn) {
  Sound().TryToClick();
  Sound().TryToBuy();
  // A reference to the running log, not a copy, so the size check at the end also sees whatever is
  // played after sound is switched off.
  const std::vector<engine::AudioLogEntry>& played = engine::AudioLog::Current().Entries();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "Sounds/Click");
  EXPECT_EQ(played[1].clip, "Sounds/Buy");
  for (const engine::AudioLogEntry& entry : played) {
    EXPECT_TRUE(entry.oneShot);
    EXPECT_EQ(entry.source, "Systems/PlayerAudio");
  }

  Data().Sound = false;
  Sound().TryToClick();
  Sound().TryToBuy();
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(SoundTest, APurchaseAboveZeroPlaysTheBuySoundAndWithSoundOffMoneyStillChanges) {
  game::IAPSystem& wallet = *game::IAPSystem::Instance();
  ASSERT_TRUE(wallet.Spend(500));
  EXPECT_EQ(Played("Sounds/Buy"), 1u);
  ASSERT_TRUE(wallet.Spend(0));
  EXPECT_EQ(Played("Sounds/Buy"), 1u) << "a free item is silent";
  ASSERT_FALSE(wallet.Spend(100000));
  EXPECT_EQ(Played("Sounds/Buy"), 1u) << "a refused spend is silent";

  Data().Sound = false;
  ASSERT_TRUE(wallet.Spend(100));
  // The wallet starts at 1000: spending 500, 0 and 100 leaves 400, so the refused 100000 took
  // nothing.
  EXPECT_EQ(wallet.Money(), 400);
  EXPECT_EQ(Played("Sounds/Buy"), 1u);
}

class VibrateTest : public SoundTest {
 protected:
  static game::VibrateSystem& Vibrate() { return *game::VibrateSystem::Instance(); }
  static std::vector<engine::HapticEvent> Pulses() { return engine::DeviceHaptics::Current().Pulses(); }
  // What a button handler does.
  static void PressButton() {
    Sound().TryToClick();
    Vibrate().TryToVibrate(VibrationTypes::Light);
  }
};

// Counted from the first press at 0: at 0.2 the first of two presses passes and the second comes 0
// after it; at 0.25 just 0.05 has gone by; at 0.35 it is 0.15 and the second pulse passes. The
// paused second adds nothing, and 0.2 after resuming the third passes.
TEST_F(VibrateTest, PulsesKeepTheMinimumIntervalOfGameTime) {
  ASSERT_FLOAT_EQ(Vibrate()._minTimeBwVibration, 0.1f);
  PressButton();
  EXPECT_TRUE(Pulses().empty()) << "nothing passes before the first interval";

  Seconds(0.2);
  PressButton();
  PressButton();
  EXPECT_EQ(Pulses().size(), 1u);
  EXPECT_EQ(Played("Sounds/Click"), 3u) << "every press still clicks";

  Seconds(0.05);
  PressButton();
  EXPECT_EQ(Pulses().size(), 1u);
  Seconds(0.1);
  PressButton();
  EXPECT_EQ(Pulses().size(), 2u);

  world().GetClock().SetTimeScale(0);
  Seconds(1);
  PressButton();
  EXPECT_EQ(Pulses().size(), 2u) << "game time stands still while paused";
  world().GetClock().SetTimeScale(1);
  Seconds(0.2);
  PressButton();
  EXPECT_EQ(Pulses().size(), 3u);
}

struct KindCase {
  VibrationTypes kind;
  // Timings and amplitudes run in parallel, the amplitude at an index belonging to the timing at
  // the same index, so both lists need equal length.
  std::vector<long> timings;
  std::vector<int> amplitudes;
};
void PrintTo(const KindCase& c, std::ostream* out) { *out << static_cast<int>(c.kind); }

class VibrationKindTest : public VibrateTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(VibrationKindTest, PlaysItsPreset) {
  // Gets past the first interval, in which a request is dropped.
  Seconds(1);
  Vibrate().TryToVibrate(GetParam().kind);
  const std::vector<engine::HapticEvent> pulses = Pulses();
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].timings, GetParam().timings);
  EXPECT_EQ(pulses[0].amplitudes, GetParam().amplitudes);
  EXPECT_EQ(pulses[0].repeat, -1) << "played once";
}

INSTANTIATE_TEST_SUITE_P(
    Vibrate, VibrationKindTest,
    ::testing::Values(KindCase{VibrationTypes::Light, {20}, {40}}, KindCase{VibrationTypes::Medium, {40}, {120}},
                      KindCase{VibrationTypes::Heavy, {80}, {255}}, KindCase{VibrationTypes::Click, {20}, {40}},
                      KindCase{VibrationTypes::VeryLight, {15}, {30}},
                      KindCase{VibrationTypes::VeryVeryLight, {10}, {20}},
                      KindCase{VibrationTypes::Explode, {0, 80, 80, 80}, {0, 160, 160, 160}},
                      KindCase{VibrationTypes::Ringtone, {150, 150, 150, 150, 150, 150}, {0, 40, 0, 40, 0, 40}}));

TEST_F(VibrateTest, AKindOutsideTheTablePlaysNothingButStillCountsAsThePulse) {
  Seconds(1);
  // The unknown kind plays nothing yet uses up the interval: Light follows at the same game time,
  // 0 after it, and is refused.
  Vibrate().TryToVibrate(static_cast<VibrationTypes>(8));
  Vibrate().TryToVibrate(VibrationTypes::Light);
  EXPECT_TRUE(Pulses().empty());
}

TEST_F(VibrateTest, NothingPlaysWhenTheSettingTheSwitchOrTheEditorSaysNo) {
  Seconds(1);
  Data().Vibrate = false;
  PressButton();
  EXPECT_TRUE(Pulses().empty());
  Data().Vibrate = true;
  PressButton();
  EXPECT_EQ(Pulses().size(), 1u) << "a refused request did not count as the last pulse";

  game::Haptics::vibrationOn() = false;
  // Waiting rules out the minimum interval as the reason for silence, which leaves the switch.
  Seconds(1);
  PressButton();
  // Has to be on again before the editor check, so that isEditor is the one thing left to refuse
  // the next press.
  game::Haptics::vibrationOn() = true;
  world().Device().isEditor = true;
  Seconds(1);
  PressButton();
  EXPECT_EQ(Pulses().size(), 1u);
}

}  // namespace
