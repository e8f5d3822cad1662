/*
 * Runs the console over a scene with just the room chat and checks that a cut connection is
 * reported and later restored. The steps share one connection, so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/world.h"
#include "game/online/hud/room_chat_system.h"
#include "services/storage/storage.h"
#include "support/console_fixture.h"

namespace {

// A start scene holding only the room chat.
void InstallChat(engine::World& world) {
  services::Storage::Install(world);
  world.Scenes().Register("Start", [](engine::World& w) { w.CreateObject("Chat").AddComponent<game::RoomChatSystem>(); });
}

class ChatConsoleTest : public testing_support::ConsoleFixture {
 protected:
  ChatConsoleTest() {
    app::ConsoleOptions options;
    // Replaces the content the console would install, so no other part of the game runs.
    options.install = InstallChat;
    StartConsole(options);
  }
};

TEST_F(ChatConsoleTest, ShowsTheChatAndCutsItsConnectionWhichComesBack) {
  Do("wait 0.1");
  EXPECT_EQ(Do("chat"), "state: ConnectedToFrontEnd\nuser: \n");
  // Only a cut can be asked for; coming back is left to the chat.
  EXPECT_EQ(Do("chat set connected=yes"), "refused: usage: chat | chat set connected=no\n");
  EXPECT_EQ(Do("chat set connected=no"), "cut\n");
  EXPECT_EQ(Do("chat"), "state: Disconnected\nuser: \n");
  // A second cut is refused because the first still holds; no wait has run in between.
  EXPECT_EQ(Do("chat set connected=no"), "refused: not connected to the chat\n");
  // Within these 3.1 seconds the chat reconnects by itself.
  Do("wait 3.1");
  EXPECT_EQ(Do("chat"), "state: ConnectedToFrontEnd\nuser: \n");
}

}  // namespace
