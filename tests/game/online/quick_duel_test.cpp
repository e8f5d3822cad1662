/*
 * Drives several simulated phones through the quick duel search and checks what each one's client,
 * lobby window and log show. A test adds players, chooses the duel mode for one of them and runs
 * frames through Until until the awaited room, scene or log line appears; ASSERT_TRUE around it
 * ends a test whose later checks would mean nothing. Room names carry the tier and the shard, so
 * the name tells which bucket a search landed in. Players are numbered from 1 in the order they
 * were added, and RemovePlayers lets the next scenario start at 1 again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/garage/choose_game_mode_panel.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "lobby_fixture.h"
#include "services/realtime/room_client.h"

namespace {

using lobby_testing::kCancelSearch;
using lobby_testing::kCity;
using lobby_testing::kDuel;
using lobby_testing::kSearchPanel;
using services::ClientState;

class QuickDuelTest : public lobby_testing::LobbyTest {
 protected:
  // The name is compared only once the client is in a room, so this can be polled by Until while a
  // join is still on its way.
  bool InRoomNamed(int player, const std::string& room) {
    return Client(player).InRoom() && Client(player).RoomName() == room;
  }
  // Gives the value in its ToString form, where text keeps its quotes: carId reads "Cobalt" with
  // them, carTier a bare 1.
  std::string PlayerProperty(int player, const std::string& key) {
    const auto& properties = Client(player).LocalPlayer()->customProperties;
    const auto found = properties.find(key);
    return found != properties.end() ? found->second.ToString() : "<none>";
  }
  // The search is over: no room, no flag, the panel gone, back at the first shard.
  void ExpectSearchOver(int player) {
    EXPECT_FALSE(Client(player).InRoom());
    EXPECT_FALSE(Lobby(player)->IsSearching());
    EXPECT_EQ(Lobby(player)->ShardIndex(), 0);
    EXPECT_FALSE(Active(player, kSearchPanel));
  }
};

// Ann, Bob and Dan share tier 1, and Cyd's car is of tier 2. Ann opens duel_bucket_1_0, Cyd
// duel_bucket_2_0, Bob fills Ann's room and Dan, turned away from it, ends in duel_bucket_1_1:
// first the tier, then the shard.
TEST_F(QuickDuelTest, PlayersOfOneTierMeetInTheirShardAndALaterOneMovesToTheNext) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  AddPlayer("Cyd", "Captiva");  // another tier
  AddPlayer("Dan");

  ASSERT_TRUE(ChooseMode(1, kDuel).ok);
  EXPECT_TRUE(Active(1, kSearchPanel));
  ASSERT_TRUE(Until([&] { return InRoomNamed(1, "duel_bucket_1_0"); }));
  EXPECT_TRUE(Logged(1, "[QM] Region no-lock. Current='ru'"));
  EXPECT_TRUE(Logged(1, "[QM] JoinOrCreate bucket 'duel_bucket_1_0' tier=1 in DUEL lobby"));
  EXPECT_FALSE(Client(1).IsVisible());
  EXPECT_EQ(Client(1).MaxPlayers(), 2);
  // The whole table is compared, so a property added to the room or dropped from it fails here
  // too.
  const services::RoomTable expected{{"car", "Cobalt"}, {"gm", "duel"}, {"sealed", false},
                                     {"st", "wait"},    {"tier", 1},     {"track", "Track_01"}};
  EXPECT_EQ(Client(1).RoomProperties(), expected);
  EXPECT_EQ(PlayerProperty(1, "carId"), R"("Cobalt")");
  EXPECT_EQ(PlayerProperty(1, "carTier"), "1");

  // Cyd searches before Bob, so two rooms have someone waiting when Bob comes and the tier has to
  // decide between them.
  ASSERT_TRUE(ChooseMode(3, kDuel).ok);
  ASSERT_TRUE(Until([&] { return InRoomNamed(3, "duel_bucket_2_0"); }));

  ASSERT_TRUE(ChooseMode(2, kDuel).ok);
  ASSERT_TRUE(Until([&] { return SceneOf(1) == "DuelMode" && SceneOf(2) == "DuelMode"; }));
  EXPECT_EQ(Client(2).RoomName(), "duel_bucket_1_0");
  EXPECT_TRUE(Logged(1, "[QM] Two players ready. Master loading DuelMode (scene sync enabled)"));
  // A closed room is what Dan's search runs into below.
  EXPECT_FALSE(Client(1).IsOpen());
  EXPECT_EQ(SceneOf(3), "Main") << "no one else of its tier";
  EXPECT_EQ(Client(3).PlayerCount(), 1);

  ASSERT_TRUE(ChooseMode(4, kDuel).ok);
  ASSERT_TRUE(Until([&] {
    return Logged(4, "[QM] STRICT: bucket full/closed → switch to shard #1, retry 'duel_bucket_1_1' (code=32764)");
  }));
  // Stops just short of the one second pause; the wait after it then has to see the second
  // attempt.
  Seconds(0.9);
  EXPECT_FALSE(Client(4).InRoom()) << "the retry waits a second";
  ASSERT_TRUE(Until([&] { return InRoomNamed(4, "duel_bucket_1_1"); }, 30));
  EXPECT_EQ(Lobby(4)->ShardIndex(), 0) << "reset by the join";
  EXPECT_EQ(SceneOf(4), "Main");
}

TEST_F(QuickDuelTest, AStartIsIgnoredWhileASearchRunsOrWithQuickDuelOff) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  // Set before the mode is chosen: the click still succeeds, and it is the search behind it that
  // is refused.
  In(2, [&] { Lobby(2)->_enableQuickDuel = false; });
  ASSERT_TRUE(ChooseMode(2, kDuel).ok);
  EXPECT_TRUE(Logged(2, "[QM] StartQuickDuelSearch ignored: quick duel is switched off"));

  ASSERT_TRUE(ChooseMode(1, kDuel).ok);
  EXPECT_FALSE(ChooseMode(1, kDuel).ok) << "the search panel covers the mode buttons";
  // The button is out of reach now, so the panel is called directly to get to the lobby's own
  // check for a running search.
  In(1, [&] { World(1).FindObjectOfType<game::ChooseGameModePanel>()->ShowSearchPanel(); });
  EXPECT_TRUE(Logged(1, "[QM] StartQuickDuelSearch ignored: a search is already on"));
  ASSERT_TRUE(Until([&] { return Client(1).InRoom(); }));
  // Gives a second join, had one been started, time to reach the log before the count.
  Seconds(1);
  EXPECT_EQ(LogCount(1, "[QM] JoinOrCreate bucket"), 1u);
  EXPECT_FALSE(Lobby(2)->IsSearching());
  EXPECT_EQ(Client(2).State(), ClientState::Disconnected);
}

TEST_F(QuickDuelTest, ACancelledSearchNeverEndsInARoom) {
  struct Moment {
    const char* what;
    std::function<bool()> reached;
  };
  // The conditions are polled after the search has begun. The first is true at once, so that
  // cancel follows the mode click with no wait between.
  const Moment moments[] = {
      {"while connecting", [] { return true; }},
      {"while its join is on the way", [&] { return Logged(1, "[QM] JoinOrCreate bucket"); }},
      {"while waiting in the room", [&] { return Client(1).InRoom(); }},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.what);
    AddPlayer("Ann");
    ASSERT_TRUE(ChooseMode(1, kDuel).ok);
    ASSERT_TRUE(Until(moment.reached));
    ASSERT_TRUE(Click(1, kCancelSearch).ok);
    // Long enough for an answer still under way to arrive, so a join completed after the cancel
    // would be seen.
    Seconds(2);
    ExpectSearchOver(1);
    RemovePlayers();
  }
}

TEST_F(QuickDuelTest, ASearchFailsOnALostConnectionOrARequestThatCannotGoOut) {
  // Lost: the phone's network goes while the player waits in the room.
  AddPlayer("Ann");
  ASSERT_TRUE(ChooseMode(1, kDuel).ok);
  ASSERT_TRUE(Until([&] { return Client(1).InRoom(); }));
  // Only the network state changes; the client has to notice the loss itself during the frames
  // that follow.
  World(1).Device().reachability = engine::DeviceProfile::NetworkReachability::NotReachable;
  ASSERT_TRUE(Until([&] { return !Lobby(1)->IsSearching(); }));
  Frames(15);
  ExpectSearchOver(1);
  EXPECT_TRUE(Logged(1, "[QM] Quick duel search failed: disconnected (unreachable)"));
  EXPECT_EQ(PopupHeader(1), "Connecting...");
  RemovePlayers();

  // Cannot go out: the player already waits in a named duel room.
  AddPlayer("Bob");
  OpenDuelList(1);
  CreateNamed(1, "Mine");
  ASSERT_TRUE(Until([&] { return Client(1).InRoom(); }));
  // The click goes through, but a client inside a room cannot enter the duel lobby, so the search
  // fails and the named room is kept.
  ASSERT_TRUE(ChooseMode(1, kDuel).ok);
  Frames(15);
  EXPECT_FALSE(Lobby(1)->IsSearching());
  EXPECT_FALSE(Active(1, kSearchPanel));
  EXPECT_TRUE(Logged(1, "[QM] Quick duel search failed: cannot join the DUEL lobby"));
  EXPECT_EQ(PopupHeader(1), "Connecting...");
  EXPECT_EQ(Client(1).RoomName(), "Mine");
}

TEST_F(QuickDuelTest, ARegionLockReconnectsToItsRegionBeforeJoining) {
  // The two rounds differ in the region the search starts from: 'ru' for a connected phone, an
  // empty name for one that has none yet.
  for (const bool connectedFirst : {true, false}) {
    SCOPED_TRACE(connectedFirst ? "connected in another region" : "not connected");
    AddPlayer("Ann");
    In(1, [&] { Lobby(1)->_duelRegion = "eu"; });
    if (connectedFirst) Open(1, kCity, "CITY");
    ASSERT_TRUE(ChooseMode(1, kDuel).ok);
    EXPECT_TRUE(Logged(1, std::string("[QM] StartQuickDuelSearch: reconnect to region 'eu' from '") +
                              (connectedFirst ? "ru" : "") + "'"));
    ASSERT_TRUE(Until([&] { return Client(1).InRoom(); }));
    EXPECT_EQ(Client(1).CurrentRegion(), "eu");
    EXPECT_EQ(Client(1).RoomName(), "duel_bucket_1_0");
    // Expected in both rounds: the phone that began without a region also reports 'ru' by the time
    // it is moved to 'eu'.
    EXPECT_TRUE(Logged(1, "[QM] Forcing region 'eu'. Current='ru'. Reconnecting..."));
    EXPECT_TRUE(Logged(1, "[QM] Reconnected to 'eu' for matchmaking"));
    // Being in the room does not end the search; Ann still waits for an opponent.
    EXPECT_TRUE(Lobby(1)->IsSearching());
    RemovePlayers();
  }
}

}  // namespace
