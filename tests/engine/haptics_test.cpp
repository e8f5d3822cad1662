/*
 * Plays pulses, waveforms and cancels through a world's vibrator and checks two outcomes side by
 * side: the list of recorded events and the lines written to the world's log. A valid call leaves
 * both an event and a log line, while a refused one returns false, records nothing and logs a
 * refusal. The refusals run as one parameterised test over a table of bad inputs. Other tests
 * cover devices without amplitude control and the separation of one world's vibrator from
 * another's.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/device/haptics.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

using Kind = HapticEvent::Kind;

class HapticsTest : public testing_support::WorldTest {
 protected:
  DeviceHaptics& haptics() { return DeviceHaptics::Current(); }
};

TEST_F(HapticsTest, RecordsAndLogsEveryPulseWithItsTime) {
  Seconds(0.5);
  ASSERT_TRUE(haptics().Vibrate(20, 80));
  // Timings and amplitudes pair up by index: 0 ms at 0, then 80 ms at 160 twice. LengthMs sums the
  // segments, 0 + 80 + 80 = 160.
  ASSERT_TRUE(haptics().Vibrate(std::vector<long>{0, 80, 80}, {0, 160, 160}));
  haptics().Cancel();

  const std::vector<HapticEvent>& events = haptics().Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::Pulse);
  EXPECT_EQ(events[0].timings, std::vector<long>{20});
  EXPECT_EQ(events[0].amplitudes, std::vector<int>{80});
  // No time is stepped between the pulse and this line, so the clock still reads the moment that
  // was recorded.
  EXPECT_DOUBLE_EQ(events[0].time, world().GetClock().RealTime());
  EXPECT_EQ(events[1].kind, Kind::Waveform);
  EXPECT_EQ(events[1].LengthMs(), 160);
  EXPECT_EQ(events[1].repeat, -1);
  EXPECT_EQ(events[2].kind, Kind::Cancel);
  // A cancel counts as an event but not as a pulse, hence three events and two pulses.
  EXPECT_EQ(haptics().Pulses().size(), 2u);

  EXPECT_TRUE(Logged("[Haptics] pulse 20 ms amplitude 80"));
  EXPECT_TRUE(Logged("[Haptics] waveform 0/80/80 ms amplitudes 0/160/160 repeat -1"));
  EXPECT_TRUE(Logged("[Haptics] cancel"));
}

TEST_F(HapticsTest, ADeviceWithoutAmplitudeControlPlaysLengthsAlone) {
  haptics().SetAmplitudeControl(false);
  haptics().Vibrate(40, 120);
  haptics().Vibrate(std::vector<long>{150, 150, 150}, {0, 40, 0});
  const std::vector<HapticEvent> pulses = haptics().Pulses();
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_EQ(pulses[0].timings, std::vector<long>{40});
  // The requested 120 is replaced by the default, and the log then prints the word instead of a
  // number.
  EXPECT_EQ(pulses[0].amplitudes, std::vector<int>{DeviceHaptics::kDefaultAmplitude});
  EXPECT_EQ(pulses[1].amplitudes, (std::vector<int>{0, DeviceHaptics::kDefaultAmplitude, 0}))
      << "silent segments stay silent";
  EXPECT_TRUE(Logged("[Haptics] pulse 40 ms amplitude default"));
}

struct RefusedCase {
  std::string name;
  std::vector<long> timings;
  std::vector<int> amplitudes;
  int repeat;
};
void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.name; }

class RefusedHapticsTest : public HapticsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedHapticsTest, PlaysNothingAndSaysWhy) {
  const RefusedCase& refused = GetParam();
  // One-segment cases with repeat -1 go through the single-pulse overload, and the rest through
  // the waveform one. EmptyWaveform has no element 0 to read, so the size checks must come first.
  const bool played = refused.timings.size() == 1 && refused.amplitudes.size() == 1 && refused.repeat == -1
                          ? haptics().Vibrate(refused.timings[0], refused.amplitudes[0])
                          : haptics().Vibrate(refused.timings, refused.amplitudes, refused.repeat);
  EXPECT_FALSE(played);
  EXPECT_TRUE(haptics().Events().empty());
  EXPECT_TRUE(Logged("[Haptics] refused"));
}

// Repeat is held against the segment count: with two segments, 2 is already past the end. Below
// the range, -1 means no repeat and is accepted elsewhere, so -2 is the first refused value.
INSTANTIATE_TEST_SUITE_P(
    Haptics, RefusedHapticsTest,
    ::testing::Values(RefusedCase{"ZeroLengthPulse", {0}, {40}, -1}, RefusedCase{"NegativeLength", {-5}, {40}, -1},
                      RefusedCase{"AmplitudeZero", {20}, {0}, -1}, RefusedCase{"AmplitudeAbove255", {20}, {256}, -1},
                      RefusedCase{"EmptyWaveform", {}, {}, -1},
                      RefusedCase{"MismatchedWaveform", {10, 10}, {40}, -1},
                      RefusedCase{"NegativeSegment", {10, -1}, {40, 40}, -1},
                      RefusedCase{"SegmentAmplitude", {10, 10}, {40, 300}, -1},
                      RefusedCase{"RepeatPastTheEnd", {10, 10}, {40, 40}, 2},
                      RefusedCase{"RepeatBelowMinusOne", {10, 10}, {40, 40}, -2}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(HapticsTest, EachWorldHasItsOwnVibrator) {
  World other;
  DeviceHaptics::Of(other).Vibrate(10, 20);
  // The fixture's world stays the current one although a newer world exists, so its event list is
  // still empty.
  EXPECT_TRUE(haptics().Events().empty());
  EXPECT_EQ(DeviceHaptics::Of(other).Events().size(), 1u);
  EXPECT_TRUE(other.GetLog().Contains("[Haptics] pulse 10 ms amplitude 20"));
}

}  // namespace
}  // namespace engine
