/*
 * Checks a duel up to the moment both cars may drive: the master seals the room and schedules a
 * start on the server clock, both phones count down to it, and the controls come on in the same
 * frame. Most tests enter the duel, wait for Started or for the controls, and then compare what
 * each phone shows. Others inject start and abort events, make the opponent leave before or after
 * the start, or move the server clock close to its wrap. The last one covers the car names shown
 * while waiting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "duel_fixture.h"
#include "engine/ui/panel_group.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/room_types.h"

namespace {

using game::DuelRaceManager;

// These paths must match the scene exactly, since Shown answers false for a path it cannot find
// just as it does for a hidden object.
constexpr const char* kCountdown = "DuelCanvas/countdownGroup/countdownText";
constexpr const char* kWaiting = "DuelCanvas/waitingPanel/waitingText";
constexpr const char* kBanner = "DuelCanvas/startBanner";
constexpr const char* kControls = "DriveCanvas/Controls";

class DuelRaceTest : public duel_testing::DuelTest {
 protected:
  // The whole seconds each player was shown, in order, until both are racing; fails when the
  // two did not start in the same frame.
  std::vector<std::vector<std::string>> CountDown() {
    std::vector<std::vector<std::string>> shown(2);
    bool together = true;
    for (int frame = 0; frame < 900; ++frame) {
      const bool on1 = Race(1).ControlsEnabled();
      const bool on2 = Race(2).ControlsEnabled();
      // Compared on every frame before the exit check, so even a one-frame lead by either player
      // is caught.
      if (on1 != on2) together = false;
      if (on1 && on2) break;
      for (int player = 1; player <= 2; ++player) {
        // Placed before the skip below, so it also covers the frames in which the countdown is not
        // on screen yet.
        EXPECT_FALSE(Shown(player, kControls)) << "controls before the start, player " << player;
        if (!Shown(player, "DuelCanvas/countdownGroup")) continue;
        const std::string text = Text(player, kCountdown);
        auto& seen = shown[static_cast<std::size_t>(player - 1)];
        // A number is added when it differs from the last one, so a 5 shown for many frames gives
        // one entry. Empty text is left out.
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
      }
      Frames(1);
    }
    EXPECT_TRUE(together) << "one player started before the other";
    return shown;
  }

  // The waiting panel is judged by its alpha, as it can be invisible without being deactivated.
  // Neither lookup is checked, so the path must name an object that has a PanelGroup.
  float Alpha(int player, const std::string& path) {
    return World(player).FindByPath(path, true)->GetComponent<engine::ui::PanelGroup>()->Alpha();
  }
};

TEST_F(DuelRaceTest, BothCountDownFromFiveAndTurnTheirControlsOnTogether) {
  EnterDuel();
  // Bob entered after Ann's scene began: she seals the room and schedules the start.
  EXPECT_FALSE(Client(1).IsOpen());
  EXPECT_FALSE(Client(1).IsVisible());
  // ToString puts quotes around text but not around a boolean, hence the quotes inside this
  // expected value and none around true below.
  EXPECT_EQ(RoomProperty(2, "st"), R"("race")");
  EXPECT_EQ(RoomProperty(2, "sealed"), "true");
  ASSERT_TRUE(Until([&] { return Race(2).Started(); }));
  EXPECT_EQ(Text(1, kWaiting), "Get ready!");
  EXPECT_EQ(Text(2, kWaiting), "Get ready!");

  const std::vector<std::string> five{"5", "4", "3", "2", "1"};
  const auto shown = CountDown();
  EXPECT_EQ(shown[0], five);
  EXPECT_EQ(shown[1], five);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_TRUE(Shown(player, kControls));
    EXPECT_TRUE(Shown(player, kBanner)) << player;
    EXPECT_EQ(Text(player, "DuelCanvas/startBanner/Label"), "START");
    EXPECT_FALSE(Shown(player, "DuelCanvas/countdownGroup"));
    EXPECT_EQ(Alpha(player, "DuelCanvas/waitingPanel"), 0.F);
    EXPECT_EQ(Text(player, kWaiting), "");
  }
  Seconds(1.3);
  EXPECT_FALSE(Shown(1, kBanner));
  EXPECT_FALSE(Shown(2, kBanner));
}

TEST_F(DuelRaceTest, OnlyTheMastersStartsCountAndNoneOnceTheRaceIsOn) {
  EnterDuel();
  ASSERT_TRUE(Until([&] { return Race(2).Started(); }));
  const std::int32_t first = *Race(2).StartServerTs();

  // A later start from the master moves the running countdown.
  Raise(1, DuelRaceManager::EV_START, services::WrapTimestamp(first + 3000LL));
  ASSERT_TRUE(Until([&] { return Race(2).StartServerTs() != first; }));
  EXPECT_EQ(*Race(1).StartServerTs(), services::WrapTimestamp(first + 3000LL));
  EXPECT_EQ(*Race(2).StartServerTs(), services::WrapTimestamp(first + 3000LL));

  // Bob is not the master: his start and abort count for nobody.
  Raise(2, DuelRaceManager::EV_START, services::WrapTimestamp(first + 60000LL));
  Raise(2, DuelRaceManager::EV_ABORT, services::RoomValue());
  Frames(3);
  EXPECT_TRUE(Logged(1, "[DuelRace] Ignored event 1 from actor 2: only the master may send it"));
  EXPECT_TRUE(Logged(2, "[DuelRace] Ignored event 4 from actor 2: only the master may send it"));
  // Bob's start would have moved the countdown to 60 seconds after the first one, so the unchanged
  // value shows that neither phone took it.
  EXPECT_EQ(*Race(1).StartServerTs(), services::WrapTimestamp(first + 3000LL));
  EXPECT_FALSE(Race(1).Aborted());
  EXPECT_FALSE(Race(2).Aborted());

  // Not a time: dropped with a warning.
  Raise(1, DuelRaceManager::EV_START, "soon");
  // 3.0e9 is a number but exceeds 2147483647, so it gives the range warning, while the text above
  // gives the format one.
  Raise(1, DuelRaceManager::EV_START, 3.0e9F);
  Frames(3);
  EXPECT_TRUE(Logged(2, "[DuelRace] EV_START: not a start time -> Input string was not in a correct format"));
  EXPECT_TRUE(Logged(2, "[DuelRace] EV_START: not a start time -> Value was either too large or too small"));

  ASSERT_TRUE(Until([&] { return Race(1).ControlsEnabled() && Race(2).ControlsEnabled(); }, 900));
  const std::int32_t started = *Race(2).StartServerTs();
  // A start five seconds ahead would bring the countdown back if it were accepted. Even the
  // master's own event must be ignored once the controls are on.
  Raise(1, DuelRaceManager::EV_START, services::WrapTimestamp(Client(1).ServerTimestamp() + 5000LL));
  Frames(3);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(*Race(player).StartServerTs(), started);
    EXPECT_FALSE(Shown(player, "DuelCanvas/countdownGroup"));
    EXPECT_TRUE(Race(player).ControlsEnabled());
  }
}

TEST_F(DuelRaceTest, AnOpponentLeavingDuringTheCountdownAbortsOnceAndBothGoBackToTheGarage) {
  EnterDuel();
  ASSERT_TRUE(Until([&] { return Race(2).Started(); }));
  Seconds(1);
  ASSERT_TRUE(PressInPause(2, "ExitButton"));
  ASSERT_TRUE(Until([&] { return Race(1).Aborted(); }));
  EXPECT_EQ(Text(1, kWaiting), "Opponent left. Race aborted.");
  EXPECT_EQ(Alpha(1, "DuelCanvas/waitingPanel"), 1.F);
  // Together with the 60 frame limit below, this brackets the delay: the message stays up for at
  // least 1.9 seconds before the garage loads.
  Seconds(1.9);
  EXPECT_EQ(World(1).Scenes().ActiveSceneName(), "DuelMode");
  EXPECT_FALSE(Race(1).ControlsEnabled());
  EXPECT_FALSE(Shown(1, kBanner));
  EXPECT_FALSE(Shown(1, "DuelCanvas/countdownGroup"));
  ASSERT_TRUE(Until([&] { return InScene(World(1), "Main"); }, 60));
  EXPECT_FALSE(Client(1).InRoom());
  // Her own abort event came back too, and changed nothing.
  EXPECT_EQ(LogCount(1, "[DuelRace] Abort: Opponent left. Race aborted."), 1U);
  EXPECT_EQ(LogCount(1, "[DuelRace] Leaving for Main"), 1U);
  EXPECT_TRUE(Until([&] { return InScene(World(2), "Main"); }));
}

TEST_F(DuelRaceTest, AnOpponentLeavingAfterTheStartChangesNothingHere) {
  StartDuel();
  ASSERT_TRUE(PressInPause(2, "ExitButton"));
  // Longer than the delay after an abort, so a wrong abort would already have taken Ann out of the
  // scene.
  Seconds(3);
  EXPECT_FALSE(Race(1).Aborted());
  EXPECT_TRUE(Race(1).ControlsEnabled());
  EXPECT_EQ(World(1).Scenes().ActiveSceneName(), "DuelMode");
  EXPECT_TRUE(Client(1).InRoom());
}

// Ann's clock wraps from the largest timestamp to the smallest during the countdown.
class DuelWrapTest : public DuelRaceTest {};

TEST_F(DuelWrapTest, TheCountdownRunsAcrossTheServerClocksWrap) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  // Nobody is in a room yet: only the countdown will notice the jump.
  const auto now = static_cast<std::int64_t>(Service().Milliseconds());
  // Sets the server clock about 2500 ms before its largest value, so the scheduled start falls
  // beyond the wrap. For example, 5000 ms after 2147481147 is stored as -2147481149. The 64-bit
  // value of now keeps the subtraction from overflowing.
  Service().SetStartOffset(static_cast<std::int32_t>(std::numeric_limits<std::int32_t>::max() - now - 2500));
  Enter(1, kDuel, "Duel1");
  Enter(2, kDuel, "Duel1");
  ASSERT_TRUE(Until([&] { return Race(2).Started(); }));
  ASSERT_GT(Client(1).ServerTimestamp(), 0) << "scheduled before the wrap";
  EXPECT_LT(*Race(1).StartServerTs(), 0) << "to start after it";
  const std::vector<std::string> five{"5", "4", "3", "2", "1"};
  const auto shown = CountDown();
  EXPECT_EQ(shown[0], five);
  EXPECT_EQ(shown[1], five);
  // The wrapped difference must lie from 0 to 99 ms, which means the controls came on at the
  // scheduled time and not early. Comparing the raw timestamps would be misleading once their
  // signs differ.
  EXPECT_GE(services::TimestampDifference(Client(1).ServerTimestamp(), *Race(1).StartServerTs()), 0);
  EXPECT_LT(services::TimestampDifference(Client(1).ServerTimestamp(), *Race(1).StartServerTs()), 100);
}

// The labels while waiting: the own car, then the opponent's.
TEST_F(DuelRaceTest, CarLabelsTakeThePlayersCarThenTheRoomsCarThenADash) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  Enter(1, kDuel, "Duel1");
  EXPECT_EQ(Text(1, "DuelCanvas/waitingPanel/car2"), "\u2014") << "alone and the master";
  Enter(2, kDuel, "Duel1");
  Frames(3);

  struct Case {
    const char* annCarId;   // empty: none
    const char* bobCarId;
    const char* roomCar;
    const char* bobShown;   // Bob's current car
    // The first entry is the player's own label and the second the opponent's, and the same goes
    // for bobSees.
    const char* annSees[2];
    const char* bobSees[2];
  };
  // The own label falls back from carId to the current car, and the opponent's from carId to the
  // room's car, which stands for the master's. In the second row Bob therefore reads Cobalt and
  // Nexia. In the last row a zero-width space follows the opening bracket, and the direction mark
  // and the line break each become a space.
  const Case cases[] = {
      {"Damas", "VOLGA", "Nexia", "Cobalt", {"Damas", "VOLGA"}, {"VOLGA", "Damas"}},
      // Ann is the master: without her carId Bob sees the room's car, hers; she sees only a dash for his.
      {"", "", "Nexia", "Cobalt", {"<current>", "\u2014"}, {"Cobalt", "Nexia"}},
      {"", "", "", "", {"<current>", "\u2014"}, {"\u2014", "\u2014"}},
      // A name from the other phone cannot open a tag, reverse the label or break its line.
      {"Damas", "<b>X\u202E\nY", "Nexia", "Cobalt", {"Damas", "<\u200Bb>X  Y"}, {"<\u200Bb>X  Y", "Damas"}},
  };
  for (const Case& c : cases) {
    In(1, [&] {
      Client(1).SetLocalPlayerProperties({{"carId", c.annCarId}});
      return Client(1).SetRoomProperties({{"car", c.roomCar}});
    });
    In(2, [&] {
      // Get without a world is used inside In, which runs this for Bob's phone. The read of Ann's
      // car further down happens outside In and so names her world.
      game::VehicleCustomization::CurrentCarName.Get() = c.bobShown;
      return Client(2).SetLocalPlayerProperties({{"carId", c.bobCarId}});
    });
    Frames(3);
    const std::string annCurrent = game::VehicleCustomization::CurrentCarName.Get(World(1));
    // The marker stands for whatever car Ann's phone currently has, because the rows set Bob's
    // current car but not hers. The std::string makes this a comparison of text and not of
    // pointers.
    const std::string annOwn = std::string(c.annSees[0]) == "<current>" ? annCurrent : c.annSees[0];
    EXPECT_EQ(Text(1, "DuelCanvas/waitingPanel/car1"), annOwn.empty() ? "\u2014" : annOwn) << c.annCarId;
    EXPECT_EQ(Text(1, "DuelCanvas/waitingPanel/car2"), c.annSees[1]) << c.annCarId;
    EXPECT_EQ(Text(2, "DuelCanvas/waitingPanel/car1"), c.bobSees[0]) << c.bobCarId << "/" << c.bobShown;
    EXPECT_EQ(Text(2, "DuelCanvas/waitingPanel/car2"), c.bobSees[1]) << c.roomCar;
  }
}

}  // namespace
