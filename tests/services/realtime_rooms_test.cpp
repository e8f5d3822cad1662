/*
 * Plays out the life of a room client against the simulated service: connecting, lobbies, joining
 * and refusal, leaving, the choice of master and shared properties. Requests go out through In and
 * are often answered later, so a test waits with Until for a line in Notices, the record of
 * callbacks, and then looks at the client's state. A false return means the call was refused on
 * the spot, while a refusal by the service comes back as a failure callback with a code and a
 * text. Sixty frames stand for one second where a time is measured.
 */
#include <gtest/gtest.h>

#include "services/realtime/room_types.h"
#include "services/realtime_fixture.h"

namespace {

using services::ClientState;
using services::RoomClient;
using services::RoomError;
using services::RoomOptions;
using services::RoomTable;
using services::RoomValue;
using testing_support::RoomTest;

RoomOptions MaxPlayers(int count) {
  RoomOptions options;
  options.maxPlayers = count;
  return options;
}

TEST_F(RoomTest, ConnectsToTheFixedRegionOrTheBestOneAndNotWithoutANetwork) {
  AddWorlds(3);
  Client(1).GetSettings().fixedRegion = "ru";
  Connect(1);
  EXPECT_EQ(Client(1).CurrentRegion(), "ru");
  EXPECT_TRUE(Notices(1).Heard("connected"));
  // Player 2 has no fixed region set, so the client chooses, and in this setup the best one is eu.
  Connect(2);
  EXPECT_EQ(Client(2).CurrentRegion(), "eu");
  EXPECT_FALSE(In(2, [](RoomClient& client) { return client.ConnectToRegion("jp"); }));  // already connected
  EXPECT_TRUE(LoggedWarning(2, "Connect refused in state ConnectedToMasterServer"));

  World(3).Device().reachability = engine::DeviceProfile::NetworkReachability::NotReachable;
  // The return value is not checked here: the outcome of a missing network arrives as a
  // disconnected callback.
  In(3, [](RoomClient& client) { return client.ConnectToRegion("jp"); });
  ASSERT_TRUE(Until([&] { return Notices(3).Heard("disconnected unreachable"); }));
  EXPECT_EQ(Client(3).State(), ClientState::Disconnected);
  EXPECT_FALSE(In(3, [](RoomClient& client) { return client.ConnectToRegion("xx"); }));
}

// A room name is looked up within one app and region. Player 2 differs from player 1 in its region
// and player 3 in its app, so for both of them the room "same" does not exist.
TEST_F(RoomTest, EachRegionAndAppHasItsOwnRooms) {
  AddWorlds(3);
  EnterRoom({1}, "same");
  Client(2).GetSettings().fixedRegion = "ru";
  Client(3).GetSettings().appId = service_.Config().apps.at(1).appId;
  for (const int player : {2, 3}) {
    Connect(player);
    In(player, [](RoomClient& client) { return client.JoinRoom("same"); });
    ASSERT_TRUE(Until([&] { return !Notices(player).Starting("join failed").empty(); }));
    EXPECT_EQ(Notices(player).Starting("join failed").front(), "join failed 32758 No room named 'same' exists");
  }
}

TEST_F(RoomTest, RefusalsCarryTheirCodeAndSayWhy) {
  AddWorlds(2);
  // Player 1 stays in the room, so that it goes on existing while closed. A closed room still
  // holds its name, which is why creating it again fails with the name taken.
  EnterRoom({1}, "closed");
  In(1, [](RoomClient& client) { return client.SetOpen(false); });
  Connect(2);

  struct Case {
    const char* call;
    const char* room;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"join", "nowhere", RoomError::kRoomDoesNotExist, "No room named 'nowhere' exists"},
      {"join", "closed", RoomError::kRoomClosed, "Room 'closed' is closed"},
      {"create", "closed", RoomError::kRoomNameTaken, "A room named 'closed' already exists"},
      {"join or create", "closed", RoomError::kRoomClosed, "Room 'closed' is closed"},
  };
  for (const Case& c : cases) {
    // Without this the failure line of the previous join would satisfy the wait at once, and the
    // wrong code would be compared.
    Notices(2).lines.clear();
    In(2, [&](RoomClient& client) {
      const std::string call = c.call;
      return call == "join" ? client.JoinRoom(c.room) : call == "create" ? client.CreateRoom(c.room)
                                                                         : client.JoinOrCreateRoom(c.room);
    });
    // A refused JoinOrCreateRoom reports through the join callback, so just the plain create looks
    // for the other prefix.
    const std::string failure = std::string(c.call) == "create" ? "create failed " : "join failed ";
    ASSERT_TRUE(Until([&] { return !Notices(2).Starting(failure).empty(); })) << c.call << " " << c.room;
    EXPECT_EQ(Notices(2).Starting(failure).front(), failure + std::to_string(c.code) + " " + c.message);
    EXPECT_FALSE(Client(2).InRoom());
    EXPECT_EQ(Client(2).State(), ClientState::ConnectedToMasterServer);
  }
}

// The client has to remember where a join began: a refusal puts it back in the lobby it was in, or
// on the master server if it was in none.
TEST_F(RoomTest, ARefusedJoinGoesBackToWhereItStarted) {
  AddWorlds(2);
  Connect(1);
  In(1, [](RoomClient& client) { return client.JoinLobby("DUEL"); });
  ASSERT_TRUE(Until([&] { return Client(1).InLobby(); }));
  In(1, [](RoomClient& client) { return client.JoinRoom("nowhere"); });
  ASSERT_TRUE(Until([&] { return !Notices(1).Starting("join failed").empty(); }));
  EXPECT_EQ(Client(1).State(), ClientState::JoinedLobby);
  EXPECT_EQ(Client(1).CurrentLobby(), "DUEL");

  // From the default lobby too, and from the master after a lobby was left.
  In(1, [](RoomClient& client) {
    client.LeaveLobby();
    return client.JoinLobby();
  });
  ASSERT_TRUE(Until([&] { return Client(1).InLobby(); }));
  In(1, [](RoomClient& client) { return client.JoinRoom("nowhere"); });
  // Notices are not cleared in this test, so the wait counts failures: this is the second, the
  // next one the third.
  ASSERT_TRUE(Until([&] { return Notices(1).Starting("join failed").size() == 2; }));
  EXPECT_EQ(Client(1).State(), ClientState::JoinedLobby);
  EXPECT_EQ(Client(1).CurrentLobby(), "");
  In(1, [](RoomClient& client) {
    client.LeaveLobby();
    // Asked for in the same call as the leave, so the way back must already be the master server
    // and not the lobby just left.
    return client.JoinRoom("nowhere");
  });
  ASSERT_TRUE(Until([&] { return Notices(1).Starting("join failed").size() == 3; }));
  EXPECT_EQ(Client(1).State(), ClientState::ConnectedToMasterServer);
  EXPECT_TRUE(Notices(1).Heard("left lobby"));
}

TEST_F(RoomTest, AnEmptyRoomLivesForItsTimeToLive) {
  AddWorlds(2);
  RoomOptions kept;
  kept.emptyRoomTtlMs = 1000;
  EnterRoom({1}, "kept", kept);
  // Default options, so this room goes soon after its last player does, in contrast to the one
  // kept for 1000 ms.
  EnterRoom({2}, "gone");
  for (const int player : {1, 2}) {
    In(player, [](RoomClient& client) {
      client.LeaveRoom();
      return true;
    });
  }
  // Half a second: long enough for both leaves to arrive, and short of the 1000 ms.
  Frames(30);
  std::vector<std::string> rooms;
  for (const auto& room : service_.Rooms(Client(1).GetSettings().appId, Client(1).GetSettings().appVersion, "eu")) {
    rooms.push_back(room.name + " " + std::to_string(room.playerCount));
  }
  EXPECT_EQ(rooms, std::vector<std::string>{"kept 0"});
  In(2, [](RoomClient& client) { return client.JoinRoom("kept"); });
  ASSERT_TRUE(Until([&] { return Client(2).InRoom(); }));
  EXPECT_TRUE(Client(2).IsMasterClient());
  // Actor numbers go on counting while the room stands empty: the first player had 1, so this one
  // gets 2, yet it is the master as the only one present.
  EXPECT_EQ(Client(2).LocalActorNumber(), 2);

  In(2, [](RoomClient& client) {
    client.LeaveRoom();
    return true;
  });
  // A second and a half, which is past the 1000 ms.
  Frames(90);
  EXPECT_TRUE(service_.Rooms(Client(1).GetSettings().appId, Client(1).GetSettings().appVersion, "eu").empty())
      << "and no longer than that";
}

TEST_F(RoomTest, ADeviceThatLosesItsNetworkIsDisconnectedAndLeavesItsRoom) {
  AddWorlds(2);
  EnterRoom({1, 2});
  World(2).Device().reachability = engine::DeviceProfile::NetworkReachability::NotReachable;
  // One frame is enough for the device itself to notice; the other player hears of it later.
  Frames(1);
  EXPECT_TRUE(Notices(2).Heard("disconnected unreachable"));
  EXPECT_FALSE(Client(2).InRoom());
  ASSERT_TRUE(Until([&] { return Notices(1).Heard("player left 2"); }));

  // News of a lost phone, like any other, reaches the others in a later frame, whichever steps first.
  World(2).Device().reachability = engine::DeviceProfile::NetworkReachability::ReachableViaLocalAreaNetwork;
  EnterRoom({2});
  World(1).Device().reachability = engine::DeviceProfile::NetworkReachability::NotReachable;
  Frames(1);
  EXPECT_FALSE(Notices(2).Heard("player left 1"));
  ASSERT_TRUE(Until([&] { return Notices(2).Heard("player left 1"); }));
}

TEST_F(RoomTest, AFullRoomRefusesTheNextPlayer) {
  AddWorlds(3);
  EnterRoom({1, 2}, "pair", MaxPlayers(2));
  Connect(3);
  In(3, [](RoomClient& client) { return client.JoinRoom("pair"); });
  ASSERT_TRUE(Until([&] { return !Notices(3).Starting("join failed").empty(); }));
  EXPECT_EQ(Notices(3).Starting("join failed").front(), "join failed 32765 Room 'pair' is full");
}

TEST_F(RoomTest, CallsInTheWrongStateWarnAndChangeNothing) {
  AddWorlds(1);
  EXPECT_FALSE(In(1, [](RoomClient& client) { return client.CreateRoom("early"); }));
  EXPECT_FALSE(In(1, [](RoomClient& client) { return client.JoinLobby("CITY"); }));
  EXPECT_FALSE(In(1, [](RoomClient& client) { return client.SetRoomProperties({{"gm", "city"}}); }));
  EXPECT_FALSE(In(1, [](RoomClient& client) { return client.RaiseEvent(1, 5, {}); }));
  EXPECT_EQ(In(1, [](RoomClient& client) { return client.Instantiate("Probe", {}, {}); }), nullptr);
  EXPECT_TRUE(LoggedWarning(1, "Room: CreateRoom refused in state Disconnected"));
  EXPECT_TRUE(LoggedWarning(1, "Room: RaiseEvent refused in state Disconnected"));
  // Leaving and disconnecting when there is nothing to leave are harmless.
  In(1, [](RoomClient& client) {
    client.LeaveRoom();
    client.Disconnect();
    client.LeaveLobby();
    return true;
  });
  Frames(3);
  EXPECT_EQ(Client(1).State(), ClientState::Disconnected);
  // No callback was made either: refused calls show in the return value and the log, not in
  // Notices.
  EXPECT_TRUE(Notices(1).lines.empty());
}

TEST_F(RoomTest, LeaveAndDisconnectTwiceAreHarmless) {
  AddWorlds(2);
  EnterRoom({1, 2});
  In(2, [](RoomClient& client) {
    client.LeaveRoom();
    EXPECT_FALSE(client.InRoom());  // at once
    client.LeaveRoom();
    return true;
  });
  ASSERT_TRUE(Until([&] { return Client(2).State() == ClientState::ConnectedToMasterServer; }));
  Frames(3);
  // The second LeaveRoom found no room to leave, so it caused no second callback.
  EXPECT_EQ(Notices(2).Starting("left room").size(), 1u);
  EXPECT_EQ(Client(1).PlayerCount(), 1);
  In(2, [](RoomClient& client) {
    client.Disconnect();
    client.Disconnect();
    return true;
  });
  ASSERT_TRUE(Until([&] { return Client(2).State() == ClientState::Disconnected; }));
  Frames(3);
  EXPECT_EQ(Notices(2).Starting("disconnected").size(), 1u);
  EXPECT_EQ(Notices(2).Starting("disconnected").front(), "disconnected client");
}

TEST_F(RoomTest, PlayersAreNumberedFromOneAndTheMasterPassesToTheLowestActor) {
  AddWorlds(4);
  EnterRoom({1, 2, 3, 4});
  EXPECT_TRUE(Client(1).IsMasterClient());
  std::vector<int> actors;
  for (const auto* player : Client(4).PlayerList()) actors.push_back(player->actorNumber);
  EXPECT_EQ(actors, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Client(4).LocalActorNumber(), 4);
  EXPECT_TRUE(Client(4).LocalPlayer()->isLocal);

  // Player 2 goes first, so that the next master is 3: the lowest actor still present, not simply
  // the number after the old master's.
  In(2, [](RoomClient& client) {
    client.LeaveRoom();
    return true;
  });
  Frames(3);
  In(1, [](RoomClient& client) {
    client.LeaveRoom();
    return true;
  });
  ASSERT_TRUE(Until([&] { return Client(3).IsMasterClient(); }));
  EXPECT_EQ(Client(4).MasterClientActorNumber(), 3);
  EXPECT_TRUE(Notices(4).Heard("master 3"));
  EXPECT_TRUE(Notices(4).Heard("player left 1"));
  const auto& lines = Notices(4).lines;
  // std::find gives the first match, so the earlier iterator is the earlier callback. The checks
  // above have shown that both lines are there; a missing one would compare as end().
  EXPECT_LT(std::find(lines.begin(), lines.end(), "master 3"), std::find(lines.begin(), lines.end(), "player left 1"))
      << "whoever handles the master's leave already knows who decides for the room";
  EXPECT_TRUE(Client(4).Player(3)->isMasterClient);
}

TEST_F(RoomTest, OnlyTheMasterClosesAnotherPlayersConnection) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  EXPECT_FALSE(In(2, [](RoomClient& client) { return client.CloseConnection(3); }));
  EXPECT_TRUE(LoggedWarning(2, "only the master client may close a connection"));
  EXPECT_TRUE(In(1, [](RoomClient& client) { return client.CloseConnection(3); }));
  ASSERT_TRUE(Until([&] { return Notices(3).Heard("disconnected closed by master"); }));
  ASSERT_TRUE(Until([&] { return Client(1).PlayerCount() == 2; }));
  EXPECT_EQ(Client(2).PlayerCount(), 2);
}

// Both ends close the same connection before a frame has passed, so the master's close meets a
// client that is already disconnecting. The game must hear of one end, not two.
TEST_F(RoomTest, AConnectionClosedByTheMasterWhileThePlayerLeavesEndsOnce) {
  AddWorlds(2);
  EnterRoom({1, 2});
  In(1, [](RoomClient& client) { return client.CloseConnection(2); });
  In(2, [](RoomClient& client) {
    client.Disconnect();
    return true;
  });
  Frames(4);
  EXPECT_EQ(Notices(2).Starting("disconnected").size(), 1U);
}

TEST_F(RoomTest, CompareAndSetLetsOnlyOneOfTwoRacingClientsClaimASlot) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  // Both claim slot 0 in the same frame, expecting it free.
  for (const int player : {2, 3}) {
    In(player, [player](RoomClient& client) {
      // The second table holds the expected values. Null matches a key that is not there yet, so
      // both requests look valid when sent, and the order in which they reach the service decides.
      return client.SetRoomProperties({{"sp_0", player}}, RoomTable{{"sp_0", nullptr}});
    });
  }
  EXPECT_EQ(Client(2).RoomProperties().count("sp_0"), 0u);  // shown only once applied
  ASSERT_TRUE(Until([&] { return Client(1).RoomProperties().contains("sp_0"); }));
  Frames(3);
  const RoomValue winner = Client(1).RoomProperties().at("sp_0");
  EXPECT_EQ(winner, RoomValue(2));  // the first request to reach the service
  for (const int player : {1, 2, 3}) EXPECT_EQ(Client(player).RoomProperties().at("sp_0"), winner);
  // The losing write changes nothing and is not announced, so player 1 sees one change for two
  // requests.
  EXPECT_EQ(Notices(1).Starting("room properties").size(), 1u);

  // Released with the holder as the expected value; a second release finds null and fails.
  for (const int player : {1, 3}) {
    In(player, [](RoomClient& client) {
      return client.SetRoomProperties({{"sp_0", nullptr}}, RoomTable{{"sp_0", 2}});
    });
  }
  Frames(4);
  EXPECT_TRUE(Client(3).RoomProperties().at("sp_0").IsNull());  // a null stays in the table
  EXPECT_EQ(Notices(3).Starting("room properties").back(), "room properties {sp_0: null} by 1");
  // The claim and one release; the failed release added nothing.
  EXPECT_EQ(Notices(3).Starting("room properties").size(), 2u);
  // Null expected also matches a null value.
  In(3, [](RoomClient& client) { return client.SetRoomProperties({{"sp_0", 3}}, RoomTable{{"sp_0", nullptr}}); });
  ASSERT_TRUE(Until([&] { return Client(1).RoomProperties().at("sp_0") == RoomValue(3); }));
}

TEST_F(RoomTest, PlainWritesShowAtOnceAndReachEveryoneWithTheirWriter) {
  AddWorlds(2);
  EnterRoom({1, 2});
  In(2, [](RoomClient& client) {
    client.SetRoomProperties({{"st", "ready"}});
    client.SetLocalPlayerProperties({{"alive", true}});
    return true;
  });
  // No frame has passed yet: a write without expected values shows in the writer's own table
  // before the others hear of it.
  EXPECT_EQ(Client(2).RoomProperties().at("st"), RoomValue("ready"));
  EXPECT_EQ(Client(2).LocalPlayer()->customProperties.at("alive"), RoomValue(true));
  ASSERT_TRUE(Until([&] { return Notices(1).Heard("player properties 2 {alive: true} by 2"); }));
  EXPECT_TRUE(Notices(1).Heard("room properties {st: \"ready\"} by 2"));
  EXPECT_EQ(Client(1).Player(2)->customProperties.at("alive"), RoomValue(true));
}

TEST_F(RoomTest, ALobbyListsItsRoomsWholeOnJoiningThenItsChangesOnceASecond) {
  AddWorlds(3);
  RoomOptions listed = MaxPlayers(5);
  // Just gm is in both lists: sealed is named for the lobby but has no value, and st has a value
  // but is not named. The list text below therefore shows gm alone.
  listed.customRoomPropertiesForLobby = {"gm", "sealed"};
  listed.customRoomProperties = {{"gm", "king"}, {"st", "wait"}};
  Connect(1);
  In(1, [&](RoomClient& client) { return client.CreateRoom("k1", listed, std::string("KING")); });
  ASSERT_TRUE(Until([&] { return Client(1).InRoom(); }));
  Connect(2);
  In(2, [](RoomClient& client) { return client.JoinLobby("KING"); });
  ASSERT_TRUE(Until([&] { return Client(2).InLobby(); }));
  Frames(1);
  EXPECT_EQ(Notices(2).Starting("list"), (std::vector<std::string>{"list k1:1/5,{gm: \"king\"}"}));
  EXPECT_EQ(Client(2).CurrentLobby(), "KING");
  EXPECT_TRUE(In(2, [](RoomClient& client) { return client.JoinLobby("KING"); }));  // again: ignored
  Frames(1);
  // The repeated JoinLobby returned true but did not join anew.
  EXPECT_EQ(Notices(2).Starting("joined lobby").size(), 1u);

  // A room of another lobby never shows; a change shows within the second.
  Connect(3);
  In(3, [](RoomClient& client) { return client.CreateRoom("c1", {}, std::string("CITY")); });
  In(1, [](RoomClient& client) { return client.SetOpen(false); });
  // Just over one second, so an update is due whatever part of the interval had already passed.
  Frames(65);
  EXPECT_EQ(Notices(2).Starting("list").back(), "list k1:1/5,closed,{gm: \"king\"}");
  In(1, [](RoomClient& client) { return client.SetVisible(false); });
  Frames(65);
  // A hidden room is sent once more, marked as removed, so that a client's own list can drop it.
  EXPECT_EQ(Notices(2).Starting("list").back(), "list k1(removed):1/5,closed,{gm: \"king\"}");
  const auto before = Notices(2).Starting("list").size();
  // More than two intervals, enough for an unneeded update to show.
  Frames(130);
  EXPECT_EQ(Notices(2).Starting("list").size(), before);  // nothing changed: nothing sent
}

}  // namespace
