/*
 * Puts simulated players into one online room and checks what each one's own canvas shows: join
 * banners, the room's fill, chat lines and driving controls. EnterCity adds and enters the players
 * and waits for their chat channels. After it a test acts as one player through In or Send, lets
 * time pass with Frames, Seconds or Until, and reads labels from a player's world with Text.
 * Players are numbered from 1 in the order they are added. The second fixture reuses all this to
 * compare the controls of a duel with those of the city.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_label.h"
#include "game/online/hud/game_canvas.h"
#include "game/online/hud/room_chat_system.h"
#include "owr_scene_fixture.h"
#include "services/realtime/chat_client.h"
#include "game/vehicle/drive_input_button.h"
#include "scenes/driving_hud.h"
#include "engine/vehicle/car_controller.h"

namespace online_testing {
namespace {

// The trailing slash lets a child's name be appended as it is, as in kChat + "Log".
constexpr const char* kChat = "DriveCanvas/GameCanvas/Online/Chat/";

class RoomHudTest : public OnlineSceneTest {
 protected:
  // The event is static and holds raw pointers, so a listener left on it would dangle once this
  // fixture is gone. Each one is removed in the context of the player it was added for, while the
  // base fixture that In needs is still alive.
  ~RoomHudTest() override {
    for (const auto& listener : lostListeners_) {
      In(listener->player, [&] {
        game::RoomChatSystem::OnLostUser.Remove(listener.get(), &LostListener::Lost);
        return true;
      });
    }
  }
  // The players in one city room, each with the chat subscribed.
  void EnterCity(const std::vector<std::string>& nicknames) {
    // nicknames[0] becomes player 1, so the second loop can enter the players by number alone.
    for (const std::string& nickname : nicknames) AddPlayer(nickname);
    for (int player = 1; player <= static_cast<int>(nicknames.size()); ++player) Enter(player, kCity);
    // Being in the room is not enough to chat: a send is refused until the channel is confirmed. A
    // timeout here ends only this helper; the calling test goes on.
    ASSERT_TRUE(Until([&] {
      for (int player = 1; player <= static_cast<int>(nicknames.size()); ++player) {
        if (!Chat(player)._subscribedToRoomChannel) return false;
      }
      return true;
    }));
  }
  game::RoomChatSystem& Chat(int player) { return *World(player).FindObjectOfType<game::RoomChatSystem>(true); }
  // The path must lead to an object with a TextLabel, as neither lookup is checked. With true,
  // inactive objects are found too, which matters for the chat panel after a send.
  std::string Text(int player, const std::string& path) {
    return World(player).FindByPath(path, true)->GetComponent<engine::ui::TextLabel>()->Text();
  }
  // The users `player`'s chat reports lost, as its static event tells them.
  std::vector<std::string>& LostUsersHeardBy(int player) {
    // Held by unique_ptr so that the listener keeps its address when the vector grows: both the
    // event and the returned reference point into it. Only losses raised after this call are
    // recorded, so call it before the player goes.
    LostListener& listener = *lostListeners_.emplace_back(std::make_unique<LostListener>());
    listener.player = player;
    In(player, [&] {
      game::RoomChatSystem::OnLostUser.Add(&listener, &LostListener::Lost);
      return true;
    });
    return listener.lost;
  }
  // An ok result means the controls took the input, not that the chat sent the text: a blank or
  // early message is refused by the chat and still returns ok. If typing fails, nothing is
  // clicked.
  engine::ui::UiResult Send(int player, const std::string& text) {
    engine::ui::UiDriver driver(World(player));
    const auto typed = driver.Type(std::string(kChat) + "Panel/Input", text);
    if (!typed.ok) return typed;
    return driver.Click(std::string(kChat) + "Panel/Send");
  }

 private:
  struct LostListener {
    // Kept for the destructor, which has to remove the listener as the same player.
    int player = 0;
    std::vector<std::string> lost;
    void Lost(const std::string& user) { lost.push_back(user); }
  };
  std::vector<std::unique_ptr<LostListener>> lostListeners_;
};

TEST_F(RoomHudTest, EachPlayerSeesTheOthersArrivalAndTheRoomsFill) {
  EnterCity({"Aziz", "Bobur"});
  ASSERT_TRUE(Until([&] { return Text(1, "DriveCanvas/GameCanvas/JoinBanner/Text") == "Player joined: Bobur"; }));
  // Each player reads the other's name and not their own, though both were in the room.
  EXPECT_EQ(Text(2, "DriveCanvas/GameCanvas/JoinBanner/Text"), "Player joined: Aziz");
  Seconds(2.1);
  EXPECT_EQ(Text(1, "DriveCanvas/GameCanvas/Online/ServerInfo"), "Room1 (2/16)");
  EXPECT_EQ(Text(2, "DriveCanvas/GameCanvas/Online/ServerInfo"), "Room1 (2/16)");
}

TEST_F(RoomHudTest, APlayerWhoLeavesShowsInTheFillAndTheLeaversLabelKeepsItsLastText) {
  EnterCity({"Aziz", "Bobur"});
  // Listening starts before Bobur leaves, so his loss cannot be missed.
  std::vector<std::string>& lost = LostUsersHeardBy(1);
  ASSERT_TRUE(Send(2, "xayr").ok);
  Seconds(2.1);
  const std::string info = "DriveCanvas/GameCanvas/Online/ServerInfo";
  ASSERT_EQ(Text(2, info), "Room1 (2/16)");
  // A copy taken before the exit; the same text afterwards shows that leaving raised no banner.
  const std::string banner = Text(1, "DriveCanvas/GameCanvas/JoinBanner/Text");
  // Exit from the pause menu: the room is left and the garage loaded.
  ASSERT_TRUE(PressInPause(2, "ExitButton"));
  Seconds(2.1);
  EXPECT_EQ(Text(1, info), "Room1 (1/16)");
  EXPECT_EQ(Text(1, "DriveCanvas/GameCanvas/JoinBanner/Text"), banner) << "no banner for a leaver";
  EXPECT_TRUE(Text(1, std::string(kChat) + "Log").ends_with(">Bobur</color>: xayr\n")) << "their lines stay";
  // The chat reports the loss in its own time, apart from the fill label, so it is waited for.
  ASSERT_TRUE(Until([&] { return !lost.empty(); }));
  EXPECT_EQ(lost, (std::vector<std::string>{"Bobur"}));
}

TEST_F(RoomHudTest, OutOfTheRoomTheLabelStopsAtItsLastText) {
  EnterCity({"Aziz"});
  auto& canvas = *World(1).FindObjectOfType<game::GameCanvas>(true);
  ASSERT_TRUE(canvas.IsShowingServerInfo());
  // Leaves through the client and not the pause menu, so the scene stays loaded and its canvas can
  // still be read.
  In(1, [&] {
    Client(1).LeaveRoom();
    return true;
  });
  Seconds(2.1);
  EXPECT_FALSE(canvas.IsShowingServerInfo());
  // This is the last text written inside the room, not a count of the players now in it.
  EXPECT_EQ(Text(1, "DriveCanvas/GameCanvas/Online/ServerInfo"), "Room1 (1/16)");
}

TEST_F(RoomHudTest, ALateArrivalSeesABannerForEveryCarAlreadyThere) {
  EnterCity({"Aziz", "Bobur", "Dilya"});
  AddPlayer("Erkin");
  Enter(4, kCity);
  const std::string banner = "DriveCanvas/GameCanvas/JoinBanner/Text";
  ASSERT_TRUE(Until([&] { return Text(4, banner).find("Dilya") != std::string::npos; }));
  // One copy serves all the checks, so the three names must stand in the same banner and not in
  // successive ones. Their order is left open.
  const std::string shown = Text(4, banner);
  for (const char* name : {"Aziz", "Bobur", "Dilya"}) EXPECT_NE(shown.find(name), std::string::npos) << shown;
  EXPECT_TRUE(shown.starts_with("Player joined: ")) << shown;
  for (int player = 1; player <= 3; ++player) {
    EXPECT_TRUE(Until([&] { return Text(player, banner).find("Erkin") != std::string::npos; })) << player;
  }
  Seconds(2.1);
  EXPECT_EQ(Text(4, "DriveCanvas/GameCanvas/Online/ServerInfo"), "Room1 (4/16)");
}

TEST_F(RoomHudTest, BannerNamesJoinWhileItShowsAndTheHoldRestarts) {
  EnterCity({"Aziz"});
  auto& canvas = *World(1).FindObjectOfType<game::GameCanvas>(true);
  const std::string path = "DriveCanvas/GameCanvas/JoinBanner/Text";
  In(1, [&] {
    // The second B is not counted again, which leaves five names: A, B and C are written out, D
    // and E become +2.
    for (const char* name : {"A", "B", "B", "C", "D", "E"}) canvas.ShowJoinBanner(name);
    return true;
  });
  EXPECT_EQ(Text(1, path), "Player joined: A, B, C +2");
  Seconds(4);  // faded out: the next banner starts afresh
  In(1, [&] {
    canvas.ShowJoinBanner("F");
    return true;
  });
  EXPECT_EQ(Text(1, path), "Player joined: F");
  // An empty name must neither add a separator nor clear the banner that shows F.
  In(1, [&] {
    canvas.ShowJoinBanner("");
    return true;
  });
  EXPECT_EQ(Text(1, path), "Player joined: F");
}

TEST_F(RoomHudTest, AMessageReachesEveryoneInTheRoomAndTheNextWaitsFiveSeconds) {
  EnterCity({"Aziz", "Bobur"});
  ASSERT_TRUE(Send(1, "salom").ok);
  Frames(2);
  // The colour between the two checked ends is left open, so the test does not depend on which one
  // the sender gets.
  const std::string line = Text(2, std::string(kChat) + "Latest");
  EXPECT_TRUE(line.starts_with("<color=")) << line;
  EXPECT_TRUE(line.ends_with(">Aziz</color>: salom\n")) << line;
  EXPECT_TRUE(Text(1, std::string(kChat) + "Log").ends_with(">Aziz</color>: salom\n")) << "the sender hears itself";
  EXPECT_EQ(Text(1, std::string(kChat) + "Cooldown"), "5s...");
  // A send closes the panel, which is why it is set active again before the second message.
  EXPECT_FALSE(World(1).FindByPath(std::string(kChat) + "Panel", true)->ActiveSelf());

  // The send button is locked during the cooldown; asked anyway, the chat refuses.
  In(1, [&] {
    Chat(1).SendMessageToServer();
    return true;
  });
  EXPECT_EQ(LogCount(1, "You must wait before sending another message."), 1U);
  // The label rounds up: a little over four seconds after the send, less than one is left and it
  // shows 1s. Another 1.1 seconds pass the five-second mark and empty it.
  Seconds(4);
  EXPECT_EQ(Text(1, std::string(kChat) + "Cooldown"), "1s...");
  Seconds(1.1);
  EXPECT_EQ(Text(1, std::string(kChat) + "Cooldown"), "");
  World(1).FindByPath(std::string(kChat) + "Panel", true)->SetActive(true);
  ASSERT_TRUE(Send(1, "yana").ok);
  Frames(2);
  EXPECT_TRUE(Text(2, std::string(kChat) + "Latest").ends_with(": yana\n"));
}

TEST_F(RoomHudTest, BlankAndHostileTextsAreRefusedOrDefused) {
  EnterCity({"Aziz", "Bobur"});
  // Ordinary spaces, no-break spaces and the ideographic space all count as blank. None of them
  // starts the cooldown, or the next message could not go out at once.
  for (const char* blank : {"   ", "\u00A0\u00A0", "\u3000"}) ASSERT_TRUE(Send(1, blank).ok) << blank;
  EXPECT_EQ(LogCount(1, "empty"), 3U);
  ASSERT_TRUE(Send(1, "<b>bold</b>\nFake: line").ok);
  Frames(2);
  const std::string line = Text(2, std::string(kChat) + "Latest");
  // A zero-width space after each < keeps the label from reading a tag, and the line break becomes
  // a space so that the text cannot pose as another sender's line.
  EXPECT_TRUE(line.ends_with(": <\u200Bb>bold<\u200B/b> Fake: line\n")) << line;
}

TEST_F(RoomHudTest, EveryMessageOfANoticeIsLoggedInOrderInAllFiveColoursAndTheLogKeepsFifty) {
  EnterCity({"Aziz"});
  std::vector<std::string> senders;
  std::vector<std::string> messages;
  // The two lists run in parallel: senders[i] wrote messages[i].
  for (int index = 0; index < 60; ++index) {
    senders.emplace_back("S");
    messages.push_back(std::to_string(index));
  }
  messages[59] = "";  // an empty text adds no line
  In(1, [&] {
    Chat(1).OnGetMessages("Room1", senders, messages);
    // The player is in Room1, so this notice must leave the log alone.
    Chat(1).OnGetMessages("Room2", {"X"}, {"elsewhere"});
    return true;
  });
  const std::string log = Text(1, std::string(kChat) + "Log");
  std::set<std::string> colours;
  int lines = 0;
  for (std::size_t at = log.find("<color="); at != std::string::npos; at = log.find("<color=", at + 1)) {
    // "<color=" is 7 characters long, so the name starts at at + 7 and ends before the next >. For
    // "<color=red>" that gives "red".
    colours.insert(log.substr(at + 7, log.find('>', at) - at - 7));
    ++lines;
  }
  // Of 60 messages one is empty, which leaves 59 lines, 0 to 58. Keeping the last 50 drops 0 to 8,
  // so 9 is the oldest.
  EXPECT_EQ(lines, 50);
  EXPECT_EQ(colours, (std::set<std::string>{"red", "blue", "yellow", "green", "purple"}));
  EXPECT_TRUE(log.ends_with(": 58\n")) << "the last message";
  EXPECT_NE(log.find(": 9\n"), std::string::npos) << "the oldest kept";
  // The colon and space before the 8 keep this from matching the line that ends in 58.
  EXPECT_EQ(log.find(": 8\n"), std::string::npos) << "dropped";
  EXPECT_EQ(log.find("elsewhere"), std::string::npos) << "another room's channel";
}

TEST_F(RoomHudTest, ACutConnectionComesBackThreeSecondsLaterAndSubscribesAgain) {
  EnterCity({"Aziz", "Bobur"});
  std::vector<std::string>& lost = LostUsersHeardBy(2);
  Service().Chat().Cut(*Chat(1).Client());
  Frames(2);
  EXPECT_EQ(LogCount(1, "Chat disconnected. Reconnecting in 3 seconds..."), 1U);
  EXPECT_FALSE(Chat(1)._subscribedToRoomChannel);
  EXPECT_EQ(lost, (std::vector<std::string>{"Aziz"}));
  ASSERT_TRUE(Send(1, "lost").ok);
  EXPECT_EQ(LogCount(1, "Can't send message: Chat not connected."), 1U);
  // Without a connection the typed text is discarded, unlike the refusal further down, which keeps
  // it.
  EXPECT_EQ(World(1).FindByPath(std::string(kChat) + "Panel/Input", true)->GetComponent<engine::ui::InputField>()->Text(), "");

  // Together with the few frames already run this stays short of the three seconds, so no new
  // subscription may exist yet.
  Seconds(2.8);
  EXPECT_FALSE(Chat(1)._subscribedToRoomChannel);
  // The new client is connected a frame before the room's channel is confirmed.
  ASSERT_TRUE(Until([&] { return Chat(1).Client()->CanChat(); }));
  // The refusal below can be seen only in this short gap; once the channel is confirmed, "early"
  // would simply be sent.
  ASSERT_FALSE(Chat(1)._subscribedToRoomChannel);
  ASSERT_TRUE(Send(1, "early").ok);
  EXPECT_EQ(LogCount(1, "Not subscribed to chat channel yet."), 1U);
  EXPECT_EQ(World(1).FindByPath(std::string(kChat) + "Panel/Input", true)->GetComponent<engine::ui::InputField>()->Text(),
            "early")
      << "kept";
  Frames(2);
  EXPECT_TRUE(Chat(1)._subscribedToRoomChannel);
  // Typing replaces the kept "early", and the refused attempts started no cooldown, so this goes
  // out at once.
  ASSERT_TRUE(Send(1, "back").ok);
  Frames(2);
  EXPECT_TRUE(Text(2, std::string(kChat) + "Latest").ends_with(">Aziz</color>: back\n"));
}

}  // namespace
}  // namespace online_testing

namespace online_testing {
namespace {

using game::DriveInputButton;

class RoomLayoutTest : public RoomHudTest {
 protected:
  // Asks for the whole hierarchy: a control whose own flag is on still counts as hidden when a
  // parent is off.
  bool Shown(int player, const std::string& path) { return World(player).FindByPath(path, true)->ActiveInHierarchy(); }
};

TEST_F(RoomLayoutTest, ADuelHasGearButtonsAndTheEngineSpeedButNoSteeringButtons) {
  AddPlayer("Aziz");
  // The driving HUD is set up for the duel scene before the player enters it, as the checks look
  // for its controls there.
  Alter(1, kDuel, [](engine::World& world, game::OWRManager&) { scenes::BuildDrivingHud(world); });
  Enter(1, kDuel);
  Frames(2);
  for (const char* path : {"DriveCanvas/CarButtons/GearUp", "DriveCanvas/CarButtons/GearDown", "DriveCanvas/Readouts/Rpm"}) {
    EXPECT_TRUE(Shown(1, path)) << path;
  }
  for (const char* path : {"DriveCanvas/CarButtons/LeftGroup", "DriveCanvas/CarButtons/RightGroup",
                           "DriveCanvas/Controls/Left", "DriveCanvas/Controls/Right", "DriveCanvas/Controls/SteeringWheel"}) {
    EXPECT_FALSE(Shown(1, path)) << path;
  }
  EXPECT_FALSE(Car(1)->AutomaticGear());
  // Calls the button's handlers directly, so this checks that GearUp is wired to the car and not
  // that it can be touched. One press gives gear 1.
  In(1, [&] {
    World(1).FindByPath("DriveCanvas/CarButtons/GearUp", true)->GetComponent<engine::ui::Button>()->onClick.Invoke();
    return true;
  });
  EXPECT_EQ(Car(1)->CurrentGear(), 1);
}

TEST_F(RoomLayoutTest, TheCityHasTheControlGroupsAndNoGearButtons) {
  EnterCity({"Aziz"});
  for (const char* path : {"DriveCanvas/CarButtons/LeftGroup", "DriveCanvas/CarButtons/RightGroup", "DriveCanvas/Controls/Left"}) {
    EXPECT_TRUE(Shown(1, path)) << path;
  }
  for (const char* path : {"DriveCanvas/CarButtons/GearUp", "DriveCanvas/CarButtons/GearDown", "DriveCanvas/Readouts/Rpm"}) {
    EXPECT_FALSE(Shown(1, path)) << path;
  }
}

TEST_F(RoomLayoutTest, TheBoostNeverTakesAnotherPlayersCar) {
  EnterCity({"Aziz", "Bobur"});
  // Bobur's car must be present first, or the search would have no wrong car to pick.
  ASSERT_TRUE(Until([&] { return CopiesOf(2, 1) == 1; }));
  Seconds(0.5);  // the search's next look
  auto& boost = *World(1).FindByPath("DriveCanvas/Controls/Boost", true)->GetComponent<DriveInputButton>();
  EXPECT_EQ(boost.car.Get(), Car(1)) << "found by its search once the car was made";
  engine::vehicle::CarController* found = nullptr;
  In(1, [&] {
    World(1).Destroy(Car(1)->GetObject());
    return true;
  });
  // Lets the destruction take effect before the search is asked again.
  Frames(1);
  EXPECT_FALSE(In(1, [&] { return boost.TryFindLocalCar(found); })) << "only Bobur's car is left";
  EXPECT_EQ(boost.car.Get(), nullptr);
}

}  // namespace
}  // namespace online_testing
