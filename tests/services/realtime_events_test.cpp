#include <gtest/gtest.h>

#include <climits>

#include "services/realtime_fixture.h"

namespace {

using services::EventCaching;
using services::RaiseEventOptions;
using services::ReceiverGroup;
using services::RoomClient;
using services::RoomTable;
using services::RoomValue;
using testing_support::RoomTest;

RaiseEventOptions To(ReceiverGroup receivers, EventCaching caching = EventCaching::DoNotCache) {
  return RaiseEventOptions{receivers, caching};
}

bool Raise(RoomClient& client, int code, const RoomValue& content, const RaiseEventOptions& options,
           bool reliable = true) {
  return client.RaiseEvent(code, content, options, reliable);
}

// Raises one event from inside its world's frame when armed.
class FrameSender : public engine::Component {
 public:
  bool armed = false;

 protected:
  void OnUpdate() override {
    if (!armed) return;
    armed = false;
    RoomClient::Current().RaiseEvent(20, GetWorld().Name(), {ReceiverGroup::Others});
  }
};

TEST_F(RoomTest, WhatAFrameSendsArrivesInTheNextFrameWhicheverWorldStepsFirst) {
  AddWorlds(2);
  EnterRoom({1, 2});
  std::vector<FrameSender*> senders;
  for (const int player : {1, 2}) {
    const engine::World::Scope scope(World(player));
    senders.push_back(&World(player).CreateObject("Sender").AddComponent<FrameSender>());
  }
  Frames(1);
  for (FrameSender* sender : senders) sender->armed = true;
  Frames(1);
  EXPECT_TRUE(Notices(1).Starting("event 20").empty());
  EXPECT_TRUE(Notices(2).Starting("event 20").empty());
  Frames(1);
  EXPECT_TRUE(Notices(1).Heard("event 20 \"player2\" from 2"));
  EXPECT_TRUE(Notices(2).Heard("event 20 \"player1\" from 1"));
}

TEST_F(RoomTest, EventsReachTheirReceiverGroupWithTheirSender) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  In(2, [](RoomClient& client) {
    Raise(client, 101, RoomTable{{"actor", 2}, {"ts", 12345}}, To(ReceiverGroup::All));
    Raise(client, 68, services::RoomArray{2001, true}, To(ReceiverGroup::Others));
    return true;
  });
  // The master's own master-only event comes back to it.
  In(1, [](RoomClient& client) { return Raise(client, 7, 55, To(ReceiverGroup::MasterClient), false); });
  Frames(3);
  for (const int player : {1, 2, 3}) {
    EXPECT_TRUE(Notices(player).Heard("event 101 {actor: 2, ts: 12345} from 2")) << player;
    EXPECT_EQ(Notices(player).Heard("event 68 [2001, true] from 2"), player != 2) << player;
    EXPECT_EQ(Notices(player).Heard("event 7 55 from 1"), player == 1) << player;
  }
}

TEST_F(RoomTest, ALaterJoinerGetsTheCacheInOrderAfterItsJoinedNoticeUntilItsSenderLeaves) {
  AddWorlds(5);
  EnterRoom({1, 2});
  In(2, [](RoomClient& client) {
    Raise(client, 66, "stance", To(ReceiverGroup::All, EventCaching::AddToRoomCache));
    Raise(client, 67, "look", To(ReceiverGroup::All, EventCaching::AddToRoomCache));
    return true;
  });
  In(1, [](RoomClient& client) {
    Raise(client, 1, 9000, To(ReceiverGroup::All, EventCaching::AddToRoomCache));
    Raise(client, 4, nullptr, To(ReceiverGroup::All));  // not cached
    return true;
  });
  Frames(3);
  EnterRoom({3});
  std::vector<std::string> heard;
  for (const auto& line : Notices(3).lines) {
    if (line == "joined" || line.starts_with("event")) heard.push_back(line);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"joined", "event 66 \"stance\" from 2", "event 67 \"look\" from 2",
                                             "event 1 9000 from 1"}));

  // Removing its own entries of one code, then leaving, takes the rest of the sender's cache away.
  In(2, [](RoomClient& client) {
    Raise(client, 66, nullptr, To(ReceiverGroup::Others, EventCaching::RemoveFromRoomCache));
    return true;
  });
  Frames(3);
  EXPECT_FALSE(Notices(1).Heard("event 66 null from 2"));  // a removal reaches nobody
  EnterRoom({4});
  EXPECT_EQ(Notices(4).Starting("event"), (std::vector<std::string>{"event 67 \"look\" from 2", "event 1 9000 from 1"}))
      << "only that code of only that sender is gone";
  In(2, [](RoomClient& client) {
    client.LeaveRoom();
    return true;
  });
  Frames(3);
  EnterRoom({5});
  EXPECT_EQ(Notices(5).Starting("event"), (std::vector<std::string>{"event 1 9000 from 1"}));
}

TEST_F(RoomTest, ClearingTheRoomCacheLeavesNothingForLaterJoiners) {
  AddWorlds(2);
  EnterRoom({1});
  In(1, [](RoomClient& client) {
    Raise(client, 1, 9000, To(ReceiverGroup::All, EventCaching::AddToRoomCache));
    client.ClearRoomCache();
    Raise(client, 2, nullptr, To(ReceiverGroup::All));
    return true;
  });
  Frames(3);
  EnterRoom({2});
  EXPECT_TRUE(Notices(2).Starting("event").empty());
  EXPECT_TRUE(Notices(1).Heard("event 2 null from 1"));
}

TEST_F(RoomTest, LossTakesOnlyUnreliableTrafficEitherWay) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  service_.SetConditions(Client(1), {0, 0, 100});  // everything unreliable of player 1's link is lost
  In(1, [](RoomClient& client) {
    for (int i = 0; i < 10; ++i) Raise(client, 7, i, To(ReceiverGroup::Others), false);
    Raise(client, 9, "kept", To(ReceiverGroup::Others));
    return true;
  });
  In(2, [](RoomClient& client) {
    for (int i = 0; i < 10; ++i) Raise(client, 7, i, To(ReceiverGroup::All), false);
    return true;
  });
  Frames(5);
  auto count = [&](int player, const std::string& sender) {
    int heard = 0;
    for (const auto& line : Notices(player).Starting("event 7 ")) heard += line.ends_with(" from " + sender) ? 1 : 0;
    return heard;
  };
  EXPECT_TRUE(Notices(2).Heard("event 9 \"kept\" from 1"));  // reliable: late, never lost
  EXPECT_EQ(count(2, "1"), 0);
  EXPECT_EQ(count(3, "1"), 0);
  EXPECT_EQ(count(2, "2"), 10);
  EXPECT_EQ(count(3, "2"), 10);  // player 2's reached player 3
  EXPECT_TRUE(Notices(1).Starting("event 7").empty());   // and were lost on the way down to player 1
}

TEST_F(RoomTest, LatencyDelaysTrafficByWholeFramesInSendOrder) {
  AddWorlds(2);
  EnterRoom({1, 2});
  auto framesToArrive = [&](const std::string& line) {
    int frames = 0;
    while (!Notices(2).Heard(line) && frames < 100) {
      Frames();
      ++frames;
    }
    return frames;
  };
  In(1, [](RoomClient& client) { return Raise(client, 10, 0, To(ReceiverGroup::Others)); });
  EXPECT_EQ(framesToArrive("event 10 0 from 1"), 2);  // the service's frame, then the receiver's

  service_.SetConditions(Client(1), {90, 0, 0});
  In(1, [](RoomClient& client) {
    Raise(client, 10, 1, To(ReceiverGroup::Others), false);
    Raise(client, 10, 2, To(ReceiverGroup::Others));
    return true;
  });
  EXPECT_EQ(framesToArrive("event 10 1 from 1"), 7);  // 90 ms up: six service frames more

  service_.SetConditions(Client(1), {0, 0, 0});
  service_.SetConditions(Client(2), {90, 0, 0});
  In(1, [](RoomClient& client) { return Raise(client, 10, 3, To(ReceiverGroup::Others)); });
  // 90 ms down from the service's frame: that frame's 17 ms and 90 more end in the eighth.
  EXPECT_EQ(framesToArrive("event 10 3 from 1"), 8);
  EXPECT_EQ(Client(2).Ping(), 180);
  EXPECT_EQ(Notices(2).Starting("event 10"),
            (std::vector<std::string>{"event 10 0 from 1", "event 10 1 from 1", "event 10 2 from 1",
                                      "event 10 3 from 1"}));
}

TEST_F(RoomTest, JitterNeverReordersAClientsTraffic) {
  AddWorlds(2);
  EnterRoom({1, 2});
  service_.SetConditions(Client(1), {20, 200, 0});
  In(1, [](RoomClient& client) {
    for (int i = 0; i < 20; ++i) Raise(client, 10, i, To(ReceiverGroup::Others));
    return true;
  });
  ASSERT_TRUE(Until([&] { return Notices(2).Starting("event 10").size() == 20u; }));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Notices(2).Starting("event 10").at(i), "event 10 " + std::to_string(i) + " from 1");
}

TEST_F(RoomTest, TheServerClockWrapsAndItsDifferencesStaySmall) {
  service_.SetStartOffset(INT32_MAX - 100);
  AddWorlds(1);
  const std::int32_t before = Client(1).ServerTimestamp();
  Frames(12);  // 200 ms
  const std::int32_t after = Client(1).ServerTimestamp();
  EXPECT_GT(before, 0);
  EXPECT_LT(after, 0);
  EXPECT_EQ(services::TimestampDifference(after, before), 200);
  EXPECT_EQ(services::TimestampDifference(before, after), -200);
  EXPECT_EQ(services::WrapTimestamp(static_cast<std::int64_t>(INT32_MAX) + 1), INT32_MIN);
}

TEST_F(RoomTest, AWorldNotSteppedForTwentySecondsIsDropped) {
  AddWorlds(3);
  EnterRoom({1, 2, 3});
  Pause(1);
  Frames(60 * 19);
  EXPECT_EQ(Client(2).PlayerCount(), 3);
  Frames(60 * 2);
  EXPECT_EQ(Client(2).PlayerCount(), 2);
  EXPECT_TRUE(Notices(3).Heard("player left 1"));
  EXPECT_TRUE(Client(2).IsMasterClient());
  Resume(1);
  Frames(2);
  EXPECT_TRUE(Notices(1).Heard("disconnected timeout"));
  EXPECT_FALSE(Client(1).InRoom());
  EXPECT_EQ(Client(1).State(), services::ClientState::Disconnected);
}

TEST_F(RoomTest, AWorldThatDiesWithTrafficOnTheWayIsDroppedInTime) {
  AddWorlds(2);
  EnterRoom({1, 2});
  service_.SetConditions(Client(2), {100, 0, 0});
  In(2, [](RoomClient& client) {
    Raise(client, 3, "last words", To(ReceiverGroup::All));
    client.Instantiate("Probe", {}, glm::quat(1, 0, 0, 0));
    return true;
  });
  Kill(2);
  Frames(60);
  EXPECT_TRUE(Notices(1).Heard("event 3 \"last words\" from 2"));  // it had left the phone
  EXPECT_EQ(Client(1).PlayerCount(), 2);
  Frames(60 * 20);
  EXPECT_TRUE(Notices(1).Heard("player left 2"));
  EXPECT_TRUE(Client(1).IsMasterClient());
  EXPECT_TRUE(Client(1).Views().empty());
}

}  // namespace
