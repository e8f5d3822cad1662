/*
 * Plays several clients against one local room service and checks what each of them ends up
 * seeing: networked objects, remote calls, streamed state and the room's scene. A test adds
 * worlds, lets players into the room in an order that settles their actor numbers, acts as one
 * player through In, then runs Frames or Until so that the effect can reach the others. Rules are
 * checked at two places: raw requests skip the sender's own checks and meet the service's, and a
 * fixture with the service's rules off lets them through to the receiving clients.
 */
#include <gtest/gtest.h>

#include "services/realtime/raw_room_requests.h"
#include "services/realtime_fixture.h"

namespace {

using services::NetworkView;
using services::RoomClient;
using services::RpcTarget;
using testing_support::Probe;
using testing_support::RoomTest;

// Plays the part of game code that loads a scene itself as soon as it has joined, so that its load
// and the automatic scene sync ask for the same scene at about the same time.
class LoadArenaOnJoin : public services::RoomCallbacks {
 public:
  void OnJoinedRoom() override { RoomClient::Current().LoadLevel("Arena"); }
};

// The inherited constructor lets a derived fixture pass service options down to RoomTest.
class NetworkedObjectTest : public RoomTest {
 protected:
  using RoomTest::RoomTest;
  // Null means that this client holds no view with that id, which is how the tests tell that an
  // object is gone or was not made there.
  NetworkView* View(int player, int viewId) { return Client(player).FindView(viewId); }
  // Null when the view is missing. Tests that use the result unchecked must first have run enough
  // frames for the object to arrive.
  Probe* ProbeOf(int player, int viewId) {
    NetworkView* view = View(player, viewId);
    return view != nullptr ? view->GetObject().GetComponent<Probe>() : nullptr;
  }
  // Goes through In so that the object is made as that player and belongs to it. The result is
  // null when the client refuses; the quaternion has w first, so it means no rotation.
  engine::Object* Spawn(int player, glm::vec3 position = {1, 2, 3}) {
    return In(player, [&](RoomClient& client) { return client.Instantiate("Probe", position, glm::quat(1, 0, 0, 0)); });
  }
  // Each world has a log of its own, so the player given here also says which client is expected
  // to have made the complaint.
  bool Logged(int player, const std::string& text) { return World(player).GetLog().Contains(text); }
};

TEST_F(NetworkedObjectTest, AnInstantiatedObjectIsMadeOnEveryClientAndLaterJoinersAndGoesWithItsOwnersDestroy) {
  AddWorlds(4);
  EnterRoom({1, 2});
  engine::Object* made = Spawn(2);
  ASSERT_NE(made, nullptr);
  const auto* mine = made->GetComponent<NetworkView>();
  // A view id is the owner's actor number times 1000 plus a running count, so player 2's first two
  // objects are 2001 and 2002.
  EXPECT_EQ(mine->ViewId(), 2001);
  EXPECT_TRUE(mine->IsMine());
  EXPECT_EQ(Spawn(2)->GetComponent<NetworkView>()->ViewId(), 2002);
  Frames(3);
  // Player 3 was not in the room when the objects were made, so its copies can come only from what
  // the room kept for later joiners.
  EnterRoom({3});
  for (const int player : {1, 2, 3}) {
    Probe* probe = ProbeOf(player, 2001);
    ASSERT_NE(probe, nullptr) << player;
    EXPECT_EQ(probe->viewIdAtCreate, 2001) << "the view is wired before the object wakes";
    EXPECT_TRUE(probe->instantiated);
    EXPECT_EQ(View(player, 2001)->OwnerActorNumber(), 2);
    EXPECT_EQ(View(player, 2001)->IsMine(), player == 2);
    EXPECT_EQ(probe->GetTransform().Position(), glm::vec3(1, 2, 3));
  }

  // The client answers this itself, before a frame has run. Player 1 is the master here, and the
  // ordinary Destroy still refuses it; the master's right is exercised through raw requests in the
  // next test.
  EXPECT_FALSE(In(1, [&](RoomClient& client) { return client.Destroy(View(1, 2001)->GetObject()); }));
  EXPECT_TRUE(Logged(1, "Room: only the owner may destroy view 2001"));
  EXPECT_TRUE(In(2, [&](RoomClient& client) { return client.Destroy(View(2, 2001)->GetObject()); }));
  Frames(3);
  for (const int player : {1, 2, 3}) {
    EXPECT_EQ(View(player, 2001), nullptr) << player;
    EXPECT_NE(View(player, 2002), nullptr) << player;
  }
  // The destroy must also take the object out of what the room keeps, or a later joiner would be
  // given 2001 again.
  EnterRoom({4});
  EXPECT_EQ(View(4, 2001), nullptr);
  EXPECT_NE(View(4, 2002), nullptr);
}

// Player 2 is neither the owner of 1001 and 3001 nor the master; player 1 is the master.
TEST_F(NetworkedObjectTest, OnlyTheOwnerOrTheMasterDestroysAnObjectAtTheService) {
  AddWorlds(4);
  EnterRoom({1, 2, 3});
  Spawn(1);
  Spawn(3);
  Frames(3);
  // A raw request does not pass through the check in RoomClient::Destroy, so what stops it here is
  // the service.
  const services::RawRoomRequests stranger(Client(2));
  stranger.Destroy(1001);
  stranger.Destroy(3001);
  Frames(3);
  for (const int player : {1, 2, 3}) {
    EXPECT_NE(View(player, 1001), nullptr) << player;
    EXPECT_NE(View(player, 3001), nullptr) << player;
  }
  EnterRoom({4});
  EXPECT_NE(View(4, 1001), nullptr) << "still in the room for later joiners";

  // The master may destroy player 3's object. Player 4, who joined after it was made, has to lose
  // its copy too.
  services::RawRoomRequests(Client(1)).Destroy(3001);
  Frames(3);
  for (const int player : {2, 3, 4}) EXPECT_EQ(View(player, 3001), nullptr) << player;
  // The owner's client accepts a destroy that comes from the master, so it must not log it as
  // ignored.
  EXPECT_FALSE(Logged(3, "Ignored destroy"));
}

TEST_F(NetworkedObjectTest, AnObjectUnderAnotherPlayersIdOrOneInUseIsRefusedAtTheService) {
  AddWorlds(3);
  EnterRoom({1, 2});
  Spawn(1);
  Frames(3);
  const services::RawRoomRequests stranger(Client(2));
  // Were this accepted, the id would already be taken when player 1 makes its second object.
  stranger.Instantiate("Probe", 1002);  // player 1's next id
  stranger.Instantiate("Probe", 1001);  // player 1's object
  Frames(3);
  EXPECT_EQ(View(1, 1002), nullptr);
  // A fresh joiner shows what the room itself kept: nothing under 1002, and 1001 still as player
  // 1's object.
  EnterRoom({3});
  EXPECT_EQ(View(3, 1002), nullptr);
  ASSERT_NE(View(3, 1001), nullptr);
  EXPECT_EQ(View(3, 1001)->OwnerActorNumber(), 1);
  // Player 2's destroy of it, as if it owned the id it sent, is refused as well.
  stranger.Destroy(1001);
  Frames(3);
  EXPECT_NE(View(3, 1001), nullptr);
}

// With the service's rules off, a forbidden request reaches the other clients, which is the way to
// test that they refuse it on their own.
class ServerWithoutRulesTest : public NetworkedObjectTest {
 protected:
  // Static because it runs as an argument to the base constructor, before there is an object to
  // call a member function on.
  static services::LocalRoomService::Options WithoutRules() {
    services::LocalRoomService::Options options;
    options.serverRules = false;
    return options;
  }
  ServerWithoutRulesTest() : NetworkedObjectTest(WithoutRules()) {}
};

TEST_F(ServerWithoutRulesTest, AClientIgnoresADestroyFromNeitherTheOwnerNorTheMaster) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  Spawn(1);
  Spawn(3);
  Frames(3);
  services::RawRoomRequests(Client(2)).Destroy(1001);
  Frames(3);
  // Player 2 is left out: it sent the request, and the test is about the clients that receive it.
  for (const int player : {1, 3}) {
    EXPECT_NE(View(player, 1001), nullptr) << player;
    EXPECT_TRUE(
        Logged(player, "Room: Ignored destroy of view 1001 from actor 2: only its owner or the master may destroy it"))
        << player;
  }
  services::RawRoomRequests(Client(1)).Destroy(3001);
  Frames(3);
  EXPECT_EQ(View(3, 3001), nullptr) << "the master's";
}

TEST_F(ServerWithoutRulesTest, ASyncedClientFollowsOnlyTheMastersSceneWrite) {
  AddWorlds(3);
  for (const int player : {1, 2, 3}) Client(player).SetAutomaticallySyncScene(true);
  EnterRoom({1, 2, 3});
  // The scene property is what synced clients follow, so an accepted write would make players 1
  // and 3 load Arena.
  services::RawRoomRequests(Client(2)).SetRoomProperties({{RoomClient::kSceneProperty, "Arena"}});
  Frames(5);
  for (const int player : {1, 3}) {
    EXPECT_EQ(Builds(player, "Arena"), 0) << player;
    EXPECT_TRUE(
        Logged(player, "Room: Ignored room property \"curScn\" written by actor 2: only the master may write it"))
        << player;
  }
  // The same property written by the master is followed, which shows that the earlier write was
  // ignored for its author and not because syncing was off.
  In(1, [](RoomClient& client) { return client.LoadLevel("Track"); });
  ASSERT_TRUE(Until([&] { return World(3).Scenes().ActiveSceneName() == "Track"; }));
}

TEST_F(NetworkedObjectTest, AnUnknownPathMakesNothingAndSaysSo) {
  AddWorlds(2);
  EnterRoom({1, 2});
  EXPECT_EQ(In(1, [](RoomClient& client) { return client.Instantiate("Cars/Nothing", {}, {}); }), nullptr);
  EXPECT_TRUE(Logged(1, "Room: cannot instantiate 'Cars/Nothing': no such resource"));
  // Gives a wrongly sent instantiation time to arrive before player 2's views are found empty.
  Frames(3);
  EXPECT_TRUE(Client(2).Views().empty());
}

TEST_F(NetworkedObjectTest, APlayersThousandthObjectIsRefusedRatherThanTakeTheNextPlayersId) {
  AddWorlds(2);
  EnterRoom({1, 2});
  // Ids 1001 to 1999 are player 1's. A thousandth object would get 2000, which falls in player 2's
  // thousand.
  for (int i = 1; i <= 999; ++i) ASSERT_NE(Spawn(1), nullptr) << i;
  EXPECT_EQ(Spawn(1), nullptr);
  EXPECT_TRUE(Logged(1, "Room: cannot instantiate 'Probe': this player has made 999 networked objects in the room"));
  ASSERT_NE(Spawn(2), nullptr);
  Frames(3);
  // Player 1's 999 objects and the one of player 2, whose own count is not touched by player 1's
  // limit.
  EXPECT_EQ(Client(2).Views().size(), 1000U);
  EXPECT_NE(View(2, 1999), nullptr);
  EXPECT_NE(View(2, 2001), nullptr);
}

TEST_F(NetworkedObjectTest, TheMasterDoesNotFollowItsOwnLateSceneWrite) {
  AddWorlds(1);
  Client(1).SetAutomaticallySyncScene(true);
  EnterRoom({1});
  service_.SetConditions(Client(1), {50, 0, 0});
  In(1, [](RoomClient& client) { return client.LoadLevel("Arena"); });
  Frames(2);
  // The write of Arena is meant to come back when the master has already moved on to Track.
  // Following it would build Arena a second time and leave the wrong scene active.
  In(1, [](RoomClient& client) { return client.LoadLevel("Track"); });
  // Long enough for the late writes to come back before the builds are counted.
  Frames(30);
  EXPECT_EQ(Builds(1, "Arena"), 1);
  EXPECT_EQ(Builds(1, "Track"), 1);
  EXPECT_EQ(World(1).Scenes().ActiveSceneName(), "Track");
}

TEST_F(NetworkedObjectTest, AnOwnersObjectThatGoesWithItsSceneLeavesEveryClient) {
  AddWorlds(2);
  EnterRoom({1, 2});
  Spawn(1);
  Frames(3);
  ASSERT_NE(View(2, 1001), nullptr);
  // Loads through the world's scenes and not through RoomClient, so no scene is announced to the
  // room. Player 2 loses its copy because the owner's object went, not because it changed scene
  // itself.
  World(1).Scenes().LoadScene("Track");
  Frames(4);
  EXPECT_EQ(View(1, 1001), nullptr);
  EXPECT_EQ(View(2, 1001), nullptr);
}

TEST_F(NetworkedObjectTest, ALeaversObjectsGoWithItWhenTheRoomCleansUp) {
  AddWorlds(3);
  EnterRoom({1, 2});
  Spawn(2);
  Frames(3);
  In(2, [](RoomClient& client) {
    client.LeaveRoom();
    return true;
  });
  Frames(3);
  EXPECT_EQ(View(1, 2001), nullptr);
  EXPECT_EQ(View(2, 2001), nullptr);  // its own copy goes at once on leaving
  // The room must forget the leaver's objects as well, or this joiner would be given 2001.
  EnterRoom({3});
  EXPECT_TRUE(Client(3).Views().empty());
}

TEST_F(NetworkedObjectTest, ADisconnectedPlayerLosesTheRoomsObjectsAndGetsThemAgainOnRejoining) {
  AddWorlds(2);
  EnterRoom({1, 2});
  Spawn(1);
  Spawn(2);
  Frames(3);
  In(2, [](RoomClient& client) {
    client.Disconnect();
    return true;
  });
  Frames(3);
  EXPECT_TRUE(Client(2).Views().empty());
  EXPECT_EQ(View(1, 2001), nullptr);
  // Rejoining counts as a new entry: actor numbers 1 and 2 have been used, so the player comes
  // back as 3 and owns nothing it made before.
  EnterRoom({2});
  ASSERT_NE(View(2, 1001), nullptr);
  EXPECT_FALSE(View(2, 1001)->IsMine());
  EXPECT_EQ(Client(2).LocalActorNumber(), 3);
}

TEST_F(NetworkedObjectTest, RemoteCallsRunByNameWithTheirSender) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  Spawn(1);
  Frames(3);
  // Returns a copy of the list, so each check compares the calls received up to that moment.
  auto hits = [&](int player) { return ProbeOf(player, 1001)->hits; };
  using Hits = std::vector<std::string>;

  // All includes the sender, which runs the call without waiting for the service; the others get
  // it in later frames.
  In(2, [&](RoomClient&) { return View(2, 1001)->RPC("Hit", RpcTarget::All, {"all"}); });
  EXPECT_EQ(hits(2), Hits{"all from 2"});  // the sender runs it at once
  EXPECT_TRUE(hits(1).empty());
  Frames(3);
  EXPECT_EQ(hits(1), Hits{"all from 2"});
  EXPECT_EQ(hits(3), Hits{"all from 2"});

  // Owner reaches player 1 alone, so the sender's list does not grow. Others reaches players 2 and
  // 3 but not its sender.
  In(3, [&](RoomClient&) { return View(3, 1001)->RPC("Hit", RpcTarget::Owner, {"owner"}); });
  In(1, [&](RoomClient&) { return View(1, 1001)->RPC("Hit", RpcTarget::Others, {"others"}); });
  Frames(3);
  EXPECT_EQ(hits(1), (Hits{"all from 2", "owner from 3"}));
  EXPECT_EQ(hits(2), (Hits{"all from 2", "others from 1"}));
  EXPECT_EQ(hits(3), (Hits{"all from 2", "others from 1"}));

  // A name with no method is no error for the sender; the receiving client logs it and carries on.
  In(2, [&](RoomClient&) { return View(2, 1001)->RPC("Miss", RpcTarget::Others); });
  Frames(3);
  EXPECT_TRUE(Logged(1, "Room: no method 'Miss' on view 1001"));
}

TEST_F(NetworkedObjectTest, TheOwnerStreamsItsObservedStateAtTheSerializationRate) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  Spawn(1);
  Frames(3);
  In(1, [](RoomClient& client) {
    client.SetSerializationRate(10);
    client.SetSendRate(20);
    return true;
  });
  ProbeOf(1, 1001)->value = 5;
  for (const int player : {2, 3}) ProbeOf(player, 1001)->received.clear();
  // Sixty frames make one second here, so a rate of 10 gives about ten updates. The tolerance of
  // one allows for where the second starts between two updates.
  Frames(60);
  for (const int player : {2, 3}) {
    const Probe* probe = ProbeOf(player, 1001);
    EXPECT_NEAR(static_cast<double>(probe->received.size()), 10, 1) << player;
    EXPECT_EQ(probe->received.back(), 5);
    EXPECT_EQ(probe->lastCount, 2u);
  }
  EXPECT_TRUE(ProbeOf(1, 1001)->received.empty());  // the owner only writes

  // The send rate caps the stream too.
  In(1, [](RoomClient& client) {
    // The lower of the two rates wins: 30 serializations a second with 5 sends a second gives
    // about five updates.
    client.SetSerializationRate(30);
    client.SetSendRate(5);
    return true;
  });
  // Lets updates made under the old rates arrive before the count starts.
  Frames(10);
  ProbeOf(2, 1001)->received.clear();
  Frames(60);
  EXPECT_NEAR(static_cast<double>(ProbeOf(2, 1001)->received.size()), 5, 1);
}

TEST_F(NetworkedObjectTest, SyncedClientsFollowTheMastersSceneAndHoldTrafficUntilItIsActive) {
  AddWorlds(3);
  for (const int player : {1, 2, 3}) Client(player).SetAutomaticallySyncScene(true);
  EnterRoom({1, 2});
  // The event is raised while Arena is still loading, for the master as well, so both clients have
  // to hold it back until the scene is active.
  In(1, [](RoomClient& client) {
    client.LoadLevel("Arena");
    return client.RaiseEvent(5, "go", {services::ReceiverGroup::All});
  });
  ASSERT_TRUE(Until([&] { return Notices(2).Heard("event 5 \"go\" from 1"); }));
  EXPECT_EQ(Notices(2).eventScenes, std::vector<std::string>{"Arena"}) << "traffic waits for the loaded scene";
  EXPECT_EQ(Notices(1).eventScenes, std::vector<std::string>{"Arena"});
  ASSERT_EQ(World(1).Scenes().ActiveSceneName(), "Arena");
  // Made as soon as the master's scene is up; player 2 is still on its way there.
  Spawn(1);
  ASSERT_TRUE(Until([&] { return World(2).Scenes().ActiveSceneName() == "Arena"; }));
  Frames(3);
  ASSERT_NE(View(2, 1001), nullptr) << "the object arrived before the scene and was held for it";
  EXPECT_EQ(Client(1).RoomProperties().at(RoomClient::kSceneProperty), services::RoomValue("Arena"));

  // Another player's load takes it alone; its write of the room's scene moves nobody.
  In(2, [](RoomClient& client) { return client.LoadLevel("Track"); });
  services::RawRoomRequests(Client(2)).SetRoomProperties({{RoomClient::kSceneProperty, "Track"}});
  Frames(5);
  EXPECT_EQ(Builds(2, "Track"), 1);
  EXPECT_EQ(Builds(1, "Track"), 0);
  EXPECT_EQ(Client(1).RoomProperties().at(RoomClient::kSceneProperty), services::RoomValue("Arena"));

  // A joiner follows the room's scene; its game's own load of it on joining starts nothing more.
  {
    // Makes player 3's world the current one while the object is created. The component must be
    // there before the player enters the room, or it would miss the join callback.
    const engine::World::Scope scope(World(3));
    World(3).CreateObject("Lobby window").AddComponent<LoadArenaOnJoin>();
  }
  EnterRoom({3});
  ASSERT_TRUE(Until([&] { return World(3).Scenes().ActiveSceneName() == "Arena"; }));
  Frames(3);
  EXPECT_NE(View(3, 1001), nullptr);
  // One build each: player 2 built Arena before it left for Track, and player 3's two requests for
  // Arena came to a single load.
  for (const int player : {1, 2, 3}) EXPECT_EQ(Builds(player, "Arena"), 1) << player;
}

}  // namespace
