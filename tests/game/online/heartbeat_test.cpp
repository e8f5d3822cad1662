/*
 * Checks that the master removes players who fall silent, and nobody else. The master's manager
 * keeps the server time of each player's last beat in _lastBeat, by actor number, and
 * CheckHeartbeats closes a connection once that time is more than 15000 ms old. Tests write the
 * map directly, lose a client's beats or freeze a phone, then read the "[HB] Kick" log lines.
 * Times are int32 and may wrap, so they are built with WrapTimestamp and compared with
 * TimestampDifference.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "tests/game/online/owr_scene_fixture.h"

namespace {

using online_testing::OnlineSceneTest;

class HeartbeatTest : public OnlineSceneTest {
 protected:
  // Declaring the constructor below removes the implicit default one, which the plain tests need.
  HeartbeatTest() = default;
  explicit HeartbeatTest(services::LocalRoomService::Options options) : OnlineSceneTest(options) {}

  void CityOf(int players) {
    // Three names, so `players` may be 3 at most. The order of entry gives Alice actor 1 and the
    // master's role.
    const char* names[] = {"Alice", "Bob", "Carol"};
    for (int player = 1; player <= players; ++player) AddPlayer(names[player - 1]);
    for (int player = 1; player <= players; ++player) Enter(player, kCity);
  }
  // The silence the master logged for `nickname`'s kick; -1 when it kicked nobody of that name.
  int LoggedSilence(int master, const std::string& nickname) {
    for (const engine::LogEntry& entry : World(master).GetLog().Entries()) {
      // The " (" ends the name, so "Bob" does not match a longer name that begins with it.
      const std::string prefix = "[HB] Kick " + nickname + " (";
      if (!entry.text.starts_with(prefix)) continue;
      const auto after = entry.text.find(" after ");
      // " after " has 7 characters, and stoi stops at the first non-digit: "after 15040 ms
      // silence" gives 15040.
      return std::stoi(entry.text.substr(after + 7));
    }
    return -1;
  }
  static constexpr int kSecond = 60;  // frames
};

struct SilenceCase {
  const char* name;
  bool acrossTheWrap;
  int silenceMs;
  bool kicked;
  friend void PrintTo(const SilenceCase& c, std::ostream* out) { *out << c.name; }
};

class SilenceTest : public HeartbeatTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTest, OnlyASilenceOverTheLimitClosesTheConnection) {
  const SilenceCase& c = GetParam();
  CityOf(2);
  // The beat is written and checked in one step without a frame between, so the silence is exact
  // to the millisecond.
  In(1, [&] {
    if (c.acrossTheWrap) {
      // The clock has just wrapped: Bob's last beat was before it.
      const std::int64_t wanted = std::int64_t{INT32_MIN} + 5000;
      // The offset is the wanted time less the elapsed time, so the clock reads exactly
      // -2147478648. A beat 15000 ms earlier is then 2147473648, on the far side of the wrap.
      Service().SetStartOffset(services::WrapTimestamp(wanted - static_cast<std::int64_t>(Service().Milliseconds())));
      EXPECT_EQ(Client(1).ServerTimestamp(), wanted);
    }
    const std::int32_t now = Client(1).ServerTimestamp();
    Manager(1)._lastBeat[2] = services::WrapTimestamp(std::int64_t{now} - c.silenceMs);
    Manager(1).CheckHeartbeats();
  });
  EXPECT_EQ(Logged(1, fmt::format("[HB] Kick Bob (2) after {} ms silence", c.silenceMs)), c.kicked);
  // The shorter text catches a kick of anyone, whatever the name or the silence.
  EXPECT_EQ(Logged(1, "[HB] Kick"), c.kicked);
}

// The limit itself is still allowed: 15000 ms stays, 15001 ms goes, with or without a wrap in
// between.
INSTANTIATE_TEST_SUITE_P(Silences, SilenceTest,
                         ::testing::Values(SilenceCase{"Under", false, 14999, false},
                                           SilenceCase{"Exactly", false, 15000, false},
                                           SilenceCase{"JustOver", false, 15001, true},
                                           SilenceCase{"ExactlyAcrossTheWrap", true, 15000, false},
                                           SilenceCase{"JustOverAcrossTheWrap", true, 15001, true}),
                         [](const auto& each) { return std::string(each.param.name); });

TEST_F(HeartbeatTest, ABeatIsStoredAsTheSendersClock) {
  CityOf(2);
  Service().SetConditions(Client(2), {300, 0, 0});
  // Lets the beats sent before the delay was set arrive first.
  Seconds(2);
  const std::int32_t before = Manager(1)._lastBeat.at(2);
  // Stops just after a new beat came in. Had the arrival time been stored, the difference below
  // would be near 0 instead of 300.
  ASSERT_TRUE(Until([&] { return Manager(1)._lastBeat.at(2) != before; }, 2 * kSecond));
  EXPECT_GE(services::TimestampDifference(Client(1).ServerTimestamp(), Manager(1)._lastBeat.at(2)), 300)
      << "heard 300 ms after Bob sent it";
}

TEST_F(HeartbeatTest, ANewcomerThatNeverBeatsIsRemovedOnlyAfterFifteenSeconds) {
  AddPlayer("Alice");
  AddPlayer("Bob");
  Enter(1, kCity);
  // Every beat of Bob's is lost; what is reliable still arrives.
  Service().SetConditions(Client(2), {0, 0, 100});
  Enter(2, kCity);
  Seconds(14);
  EXPECT_FALSE(Logged(1, "[HB] Kick")) << "the join gave Bob a fresh entry";
  ASSERT_TRUE(Until([&] { return Logged(1, "[HB] Kick Bob (2)"); }, 2 * kSecond));
  EXPECT_GT(LoggedSilence(1, "Bob"), 15000);
  // Allows 1100 ms between passing the limit and the check that notices it.
  EXPECT_LE(LoggedSilence(1, "Bob"), 16100);
  ASSERT_TRUE(Until([&] { return Client(1).PlayerCount() == 1; }));
  EXPECT_EQ(Client(2).State(), services::ClientState::Disconnected);
  EXPECT_TRUE(InScene(World(2), scenes::kCityMode)) << "Bob stays where he was, without a room";
}

TEST_F(HeartbeatTest, AFrozenPlayerIsRemovedByTheMasterBeforeTheServiceDropsIt) {
  CityOf(2);
  Freeze(2);
  // Were the service first, Bob would go without a kick line and this wait would fail.
  ASSERT_TRUE(Until([&] { return Logged(1, "[HB] Kick Bob (2)"); }, 17 * kSecond));
  ASSERT_TRUE(Until([&] { return Client(1).PlayerCount() == 1; }, kSecond));
  EXPECT_LT(LoggedSilence(1, "Bob"), 16100);
}

TEST_F(HeartbeatTest, AFrozenMasterIsReplacedAndTheNewMasterStartsFromAFreshMap) {
  CityOf(3);
  // Only the master watches the others.
  EXPECT_FALSE(Manager(2).IsWatchdogRunning());
  Freeze(1);
  // The service drops Alice's dead phone; Bob, the lowest actor left, takes over.
  ASSERT_TRUE(Until([&] { return Client(2).IsMasterClient(); }, 22 * kSecond));
  EXPECT_TRUE(Manager(2).IsWatchdogRunning());
  EXPECT_FALSE(Manager(3).IsWatchdogRunning());
  // Carol joined long before the switch and never beat to Bob: the seed forgives that.
  Seconds(20);
  EXPECT_FALSE(Logged(2, "[HB] Kick"));
  EXPECT_EQ(Client(2).PlayerCount(), 2);
}

TEST_F(HeartbeatTest, AMasterThatHearsNoneOfItsOwnBeatsNeverClosesItself) {
  CityOf(1);
  Service().SetConditions(Client(1), {0, 0, 100});
  // Past the limit, so Alice's own entry would be old enough for a kick if the master did not
  // leave itself out.
  Seconds(17);
  EXPECT_FALSE(Logged(1, "[HB] Kick"));
  EXPECT_FALSE(Logged(1, "to close the connection of"));
}

// The clock wraps ten seconds into the room's life, while everyone is beating.
class WrappingClockTest : public HeartbeatTest {
 protected:
  WrappingClockTest() : HeartbeatTest({.seed = 1, .conditions = {}, .startOffset = INT32_MAX - 10000}) {}
};

TEST_F(WrappingClockTest, SilenceIsMeasuredAcrossTheWrap) {
  CityOf(2);
  Service().SetConditions(Client(2), {0, 0, 100});
  ASSERT_LT(Client(1).ServerTimestamp(), INT32_MAX - 4000) << "Bob falls silent before the wrap";
  // About two seconds past the wrap but only 12 s into Bob's silence, so a kick now could come
  // only from a wrongly measured difference.
  Seconds(12);
  EXPECT_LT(Client(1).ServerTimestamp(), 0) << "the clock has wrapped";
  EXPECT_FALSE(Logged(1, "[HB] Kick"));
  ASSERT_TRUE(Until([&] { return Logged(1, "[HB] Kick Bob (2)"); }, 5 * kSecond));
  EXPECT_GT(LoggedSilence(1, "Bob"), 15000);
  EXPECT_LE(LoggedSilence(1, "Bob"), 16100);
}

}  // namespace
