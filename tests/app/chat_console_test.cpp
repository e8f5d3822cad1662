#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/online/hud/room_chat_system.h"
#include "services/storage/storage.h"
#include "support/world_fixture.h"

namespace {

// A start scene holding only the room chat.
void InstallChat(engine::World& world) {
  services::Storage::Install(world);
  world.Scenes().Register("Start", [](engine::World& w) { w.CreateObject("Chat").AddComponent<game::RoomChatSystem>(); });
}

class ChatConsoleTest : public ::testing::Test {
 protected:
  ChatConsoleTest() {
    app::ConsoleOptions options;
    options.dataDir = dataDir_.Path();
    options.echoLog = false;
    options.install = InstallChat;
    console_ = std::make_unique<app::Console>(options, out_);
  }
  std::string Do(const std::string& line) {
    out_.str("");
    console_->Execute(line);
    return out_.str();
  }

  testing_support::TempDir dataDir_;
  std::ostringstream out_;
  std::unique_ptr<app::Console> console_;
};

TEST_F(ChatConsoleTest, ShowsTheChatAndCutsItsConnectionWhichComesBack) {
  Do("wait 0.1");
  EXPECT_EQ(Do("chat"), "state: ConnectedToFrontEnd\nuser: \n");
  EXPECT_EQ(Do("chat set connected=yes"), "refused: usage: chat | chat set connected=no\n");
  EXPECT_EQ(Do("chat set connected=no"), "cut\n");
  EXPECT_EQ(Do("chat"), "state: Disconnected\nuser: \n");
  EXPECT_EQ(Do("chat set connected=no"), "refused: not connected to the chat\n");
  Do("wait 3.1");
  EXPECT_EQ(Do("chat"), "state: ConnectedToFrontEnd\nuser: \n");
}

}  // namespace
