#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "services/realtime/chat_client.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"

namespace {

using services::ChatClient;
using services::ChatState;

// Writes down what the chat client tells it, in order.
class Journal : public services::IChatClientListener {
 public:
  std::vector<std::string> lines;
  void DebugReturn(int, const std::string&) override {}
  void OnDisconnected() override { lines.emplace_back("disconnected"); }
  void OnConnected() override { lines.emplace_back("connected"); }
  void OnChatStateChange(ChatState) override {}
  void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override {
    lines.push_back(channel + " " + senders.front() + ": " + messages.front());
  }
  void OnPrivateMessage(const std::string&, const std::string&, const std::string&) override {}
  void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>&) override {
    lines.push_back("subscribed " + channels.front());
  }
  void OnUnsubscribed(const std::vector<std::string>&) override {}
  void OnStatusUpdate(const std::string&, int, bool, const std::string&) override {}
  void OnUserSubscribed(const std::string& channel, const std::string& user) override {
    lines.push_back("joined " + channel + " " + user);
  }
  void OnUserUnsubscribed(const std::string& channel, const std::string& user) override {
    lines.push_back("left " + channel + " " + user);
  }
};

struct Phone {
  explicit Phone(services::LocalRoomService& rooms) {
    services::RoomClient::Install(world, rooms);
    client = std::make_unique<ChatClient>(world, journal);
    client->SetChatRegion(ChatClient::kRegion);
  }
  void Connect(const std::string& user) {
    client->Connect("app", "1.0", user);
    client->Service();
  }
  engine::World world;
  Journal journal;
  std::unique_ptr<ChatClient> client;
};

TEST(ChatStandIn, ChannelsCarryMessagesToEverySubscriberFromTheirSubscriptionOn) {
  services::LocalRoomService rooms;
  Phone a(rooms);
  Phone b(rooms);
  a.Connect("A");
  b.Connect("B");
  EXPECT_FALSE(a.client->PublishMessage("Room1", "early")) << "not subscribed";
  ASSERT_TRUE(a.client->Subscribe({"Room1"}));
  ASSERT_TRUE(a.client->PublishMessage("Room1", "before B"));
  ASSERT_TRUE(b.client->Subscribe({"Room1"}));
  ASSERT_TRUE(b.client->PublishMessage("Room1", "hi"));
  EXPECT_EQ(a.journal.lines, (std::vector<std::string>{"connected"})) << "nothing arrives outside the service step";
  a.client->Service();
  b.client->Service();
  EXPECT_EQ(a.journal.lines, (std::vector<std::string>{"connected", "subscribed Room1", "Room1 A: before B",
                                                       "joined Room1 B", "Room1 B: hi"}));
  EXPECT_EQ(b.journal.lines, (std::vector<std::string>{"connected", "subscribed Room1", "Room1 B: hi"})) << "no history";
  const services::ChatChannel* channel = nullptr;
  ASSERT_TRUE(b.client->TryGetChannel("Room1", channel));
  EXPECT_EQ(channel->Messages, (std::vector<std::string>{"hi"}));

  // A cut connection, and then a client that goes with its world, leave the channel.
  rooms.Chat().Cut(*b.client);
  b.client->Service();
  EXPECT_EQ(b.journal.lines.back(), "disconnected");
  EXPECT_FALSE(b.client->CanChat());
  EXPECT_FALSE(b.client->PublishMessage("Room1", "gone"));
  a.client->Service();
  EXPECT_EQ(a.journal.lines.back(), "left Room1 B");
  b.Connect("B");
  ASSERT_TRUE(b.client->Subscribe({"Room1"}));
  b.client.reset();
  a.client->Service();
  EXPECT_EQ(a.journal.lines.back(), "left Room1 B");
  EXPECT_EQ(rooms.Chat().Subscribers("app", "Room1"), (std::vector<std::string>{"A"}));
}

TEST(ChatStandIn, OnlyTheEuRegionAnswers) {
  services::LocalRoomService rooms;
  Phone a(rooms);
  a.client->SetChatRegion("us");
  a.Connect("A");
  EXPECT_EQ(a.journal.lines, (std::vector<std::string>{"disconnected"}));
  EXPECT_EQ(a.client->State(), ChatState::Disconnected);
}

}  // namespace
