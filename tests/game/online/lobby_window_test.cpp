/*
 * Drives the lobby window through its buttons and name field, with up to three simulated players
 * on one server, and checks the rooms, lists, popups and scene changes that follow. A test adds
 * its players, who are numbered from 1 in that order, opens a mode, creates or joins a room, and
 * waits for the new state before reading it. Where the menus cannot produce a state, such as a
 * two-seat city room or a fixed set of names, the test calls the client or the window directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "engine/ui/panel_group.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "lobby_fixture.h"
#include "services/realtime/room_client.h"

namespace {

using lobby_testing::kCity;
using lobby_testing::kCreate;
using lobby_testing::kDuel;
using lobby_testing::kExit;
using lobby_testing::kKing;
using services::ClientState;
using Names = std::vector<std::string>;

// Clicked only after the list has been seen to hold exactly one room, so the first entry is the
// wanted one.
constexpr const char* kEntry1Join = "LobbyCanvas/LobbyWindow/ListContent/Entry1/JoinButton";
constexpr const char* kRoomsHavent = "LobbyCanvas/LobbyWindow/RoomsHavent";
constexpr const char* kWaitConnection = "LobbyCanvas/LobbyWindow/WaitConnectionWarning";

class LobbyWindowTest : public lobby_testing::LobbyTest {
 protected:
  std::string RoomText(int player, const std::string& key) {
    const auto& properties = Client(player).RoomProperties();
    const auto found = properties.find(key);
    return found != properties.end() ? found->second.ToString() : "<none>";
  }
};

TEST_F(LobbyWindowTest, ACityRoomIsCreatedListedWithItsSeatsAndJoined) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  Open(1, kCity, "CITY");
  CreateNamed(1, "Room1");
  ASSERT_TRUE(Until([&] { return SceneOf(1) == "CityMode"; }));
  EXPECT_EQ(Client(1).RoomName(), "Room1");
  EXPECT_EQ(Client(1).MaxPlayers(), 16);
  // A city room carries both keys with empty text, rather than leaving them out.
  for (const char* key : {"car", "track"}) EXPECT_EQ(RoomText(1, key), R"("")") << key;
  EXPECT_EQ(RoomText(1, "gm"), R"("city")");
  EXPECT_EQ(RoomText(1, "st"), R"("wait")");
  EXPECT_TRUE(Client(1).IsOpen());

  Open(2, kCity, "CITY");
  ASSERT_TRUE(Until([&] { return Shown(2) == Names{"Room1 | - | 1 / 16"}; })) << ::testing::PrintToString(Shown(2));
  EXPECT_FALSE(Active(2, kRoomsHavent));
  ASSERT_TRUE(Click(2, kEntry1Join).ok);
  ASSERT_TRUE(Until([&] { return SceneOf(2) == "CityMode"; }));
  EXPECT_EQ(Client(2).RoomName(), "Room1");
  EXPECT_EQ(Client(2).PlayerCount(), 2);
  EXPECT_TRUE(Logged(2, "[QM] Joined room 'Room1' pc=2/16 master=false region='ru'"));
}

TEST_F(LobbyWindowTest, ANamedDuelRoomListsTheHostsCarAndStartsOnceTheSecondPlayerIsIn) {
  AddPlayer("Ann", "GAZ24");
  AddPlayer("Bob");
  // The garage's car stands parked: it names the car the room lists.
  const engine::vehicle::CarController* onStand = engine::vehicle::VehicleManager::ActivePlayerVehicle(World(1));
  ASSERT_NE(onStand, nullptr);
  EXPECT_FALSE(onStand->CanControl());
  OpenDuelList(1);
  CreateNamed(1, "D1");
  ASSERT_TRUE(Until([&] { return Client(1).InRoom(); }));
  // Gives a scene load that comes too early time to show itself.
  Seconds(1);
  EXPECT_EQ(SceneOf(1), "Main") << "the first player waits for the second";
  EXPECT_EQ(RoomText(1, "track"), R"("Track_01")");

  OpenDuelList(2);
  // The stored car is "GAZ24" but the list reads "VOLGA": other players see the car's display
  // name, not its key.
  ASSERT_TRUE(Until([&] { return Shown(2) == Names{"D1 | VOLGA | 1 / 2"}; })) << ::testing::PrintToString(Shown(2));
  ASSERT_TRUE(Click(2, kEntry1Join).ok);
  ASSERT_TRUE(Until([&] { return SceneOf(1) == "DuelMode" && SceneOf(2) == "DuelMode"; }));
  EXPECT_TRUE(Logged(1, "[QM] Two players ready. Master loading DuelMode (scene sync enabled)"));
  EXPECT_FALSE(Logged(2, "[QM] Two players ready")) << "the second follows the master's scene";
  EXPECT_FALSE(Client(1).IsOpen());
  EXPECT_FALSE(Client(1).IsVisible());
  EXPECT_EQ(RoomText(1, "st"), R"("race")");
  EXPECT_EQ(RoomText(1, "sealed"), "<none>");
}

TEST_F(LobbyWindowTest, AKingRoomsMasterSealsItOnJoiningAndTheMatchReopensItForMorePlayers) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  Open(1, kKing, "KING");
  CreateNamed(1, "Arena");
  ASSERT_TRUE(Until([&] { return SceneOf(1) == "KingMode"; }));
  EXPECT_EQ(Client(1).MaxPlayers(), 5);
  EXPECT_TRUE(Logged(1, "[KingMode] Applied level"));
  // The lobby sealed it behind its creator; the match, waiting for four more, opened it again.
  ASSERT_TRUE(Until([&] { return Client(1).IsOpen(); }));
  EXPECT_TRUE(Client(1).IsVisible());
  EXPECT_EQ(RoomText(1, "st"), R"("wait")");
  // The value "false", where the duel room has no such key, is what remains of a seal that was set
  // and then lifted.
  EXPECT_EQ(RoomText(1, "sealed"), "false");

  Open(2, kKing, "KING");
  ASSERT_TRUE(Until([&] { return !Shown(2).empty(); }));
  // Reopening has to reach other players' lists too, or nobody could fill the four free seats.
  EXPECT_EQ(Shown(2), (std::vector<std::string>{"Arena | - | 1 / 5"}));
}

TEST_F(LobbyWindowTest, CreatingIsRefusedWithAPopupForBadOrTakenNames) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  AddPlayer("Cyd");
  // A listed city room whose name another player could not show as typed, and a hidden
  // quick-duel room that no list shows.
  Open(2, kCity, "CITY");
  CreateNamed(2, "<i>Taken");
  ASSERT_TRUE(Until([&] { return Client(2).InRoom(); }));
  // Keeps a room that player 1's cache cannot know about, so that only the service can say its
  // name is taken.
  ASSERT_TRUE(ChooseMode(3, kDuel).ok);
  ASSERT_TRUE(Until([&] { return Client(3).RoomName() == "duel_bucket_1_0"; }));
  Open(1, kCity, "CITY");
  ASSERT_TRUE(Until([&] { return Shown(1).size() == 1; }));
  // A zero-width space after the "<" stops the label from reading a tag, while the room's real
  // name stays as typed.
  EXPECT_EQ(Shown(1), Names{"<\u200Bi>Taken | - | 1 / 16"}) << "no tag opens in the label";

  struct Refused {
    const char* name;
    const char* header;
    bool asked;  // the request went out and the service refused it
  };
  // White space is refused wherever it stands: inside, at the end, or as a tab. A taken name is
  // refused on the spot when the room is listed; the hidden duel room's name has to be sent to the
  // service first.
  const Refused refused[] = {
      {"", "No room name", false},
      {"Room 1", "INVALID NAME", false},
      {"Room1 ", "INVALID NAME", false},
      {"Room\t1", "INVALID NAME", false},
      {"<i>Taken", "Name taken", false},
      {"duel_bucket_1_0", "Name taken", true},
  };
  for (const Refused& refusal : refused) {
    SCOPED_TRACE(refusal.name);
    // The log keeps growing over the cases, so each one compares with the count just before it.
    const std::size_t failures = LogCount(1, "OnCreateRoomFailed");
    CreateNamed(1, refusal.name);
    ASSERT_TRUE(Until([&] { return PopupHeader(1) == refusal.header && PopupAlpha(1) == 1.F; }, 60));
    ASSERT_TRUE(Until([&] { return InLobby(1, "CITY"); }));
    EXPECT_FALSE(Client(1).InRoom());
    EXPECT_EQ(LogCount(1, "OnCreateRoomFailed"), failures + (refusal.asked ? 1 : 0));
    // Neighbouring cases expect the same header, so a popup still on screen would satisfy the next
    // wait before its own refusal came. Four seconds cover the 3.4 s that a popup lasts.
    Seconds(4);  // the popup goes
  }
}

TEST_F(LobbyWindowTest, AFullRoomIsNotAskedForButARoomTheCacheDoesNotKnowIs) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  AddPlayer("Cyd");
  // An older client's small city room, full.
  services::RoomOptions small;
  small.maxPlayers = 2;
  small.customRoomProperties = {{"gm", "city"}, {"st", "wait"}};
  // These are the properties named for the lobby's list. A two-seat room listed without its mode
  // would be shown in no list at all.
  small.customRoomPropertiesForLobby = {"gm", "st"};
  for (const int player : {2, 3}) {
    Open(player, kCity, "CITY");
    // The first player creates the room and the second joins it, which fills both seats. The
    // window's own city rooms have 16.
    In(player, [&] { return Client(player).JoinOrCreateRoom("Small", small, std::string("CITY")); });
    ASSERT_TRUE(Until([&] { return Client(player).InRoom(); }));
  }
  Open(1, kCity, "CITY");
  ASSERT_TRUE(Until([&] { return Shown(1) == Names{"Small | - | 2 / 2"}; })) << ::testing::PrintToString(Shown(1));

  // The refusal comes from the seat counts the list already holds, so the client never leaves the
  // lobby.
  ASSERT_TRUE(Click(1, kEntry1Join).ok);
  EXPECT_TRUE(Logged(1, "Room is full. Cannot join."));
  Frames(15);
  EXPECT_EQ(PopupHeader(1), "Room is full");
  EXPECT_TRUE(InLobby(1, "CITY")) << "nothing was asked";

  // A name the cache does not know gives no reason to refuse, so the request goes out and the
  // failure comes back from the service.
  In(1, [&] { Lobby(1)->TryJoinRoom("Gone"); });
  ASSERT_TRUE(Until([&] { return Logged(1, "OnJoinRoomFailed code=32758"); }));
  Frames(5);
  EXPECT_TRUE(InLobby(1, "CITY"));
  EXPECT_EQ(SceneOf(1), "Main");
}

TEST_F(LobbyWindowTest, ARoomWithoutAPlayerLimitIsNeverFull) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  services::RoomOptions open;
  // A plain comparison of players with the limit would take 1 of 0 as full and refuse the join.
  open.maxPlayers = 0;  // the service's "no limit"
  open.customRoomProperties = {{"gm", "city"}, {"st", "wait"}};
  open.customRoomPropertiesForLobby = {"gm", "st"};
  Open(2, kCity, "CITY");
  In(2, [&] { return Client(2).JoinOrCreateRoom("Open", open, std::string("CITY")); });
  ASSERT_TRUE(Until([&] { return Client(2).InRoom(); }));
  Open(1, kCity, "CITY");
  ASSERT_TRUE(Until([&] { return Shown(1).size() == 1; }));
  ASSERT_TRUE(Click(1, kEntry1Join).ok);
  EXPECT_FALSE(Logged(1, "Room is full. Cannot join."));
  EXPECT_TRUE(Until([&] { return Client(1).InRoom(); }));
}

TEST_F(LobbyWindowTest, ANewPopupIsNotCutShortByTheOnesBefore) {
  AddPlayer("Ann");
  Open(1, kCity, "CITY");
  CreateNamed(1, "");
  // Just past the 0.2 s fade-in, so the popup is fully visible.
  Seconds(0.25);
  EXPECT_EQ(PopupAlpha(1), 1.F);
  // The second popup opens about 2 s in. The check 1.6 s later falls at about 3.6 s, after the
  // first one's fade-out was due at 3.2 s, so a leftover timer would show as a lower alpha. The
  // second popup ends by itself at about 5.4 s.
  Seconds(1.75);
  CreateNamed(1, "a b");
  // The first popup's fade-out was due 3.2 s after it opened.
  Seconds(1.6);
  EXPECT_EQ(PopupHeader(1), "INVALID NAME");
  EXPECT_EQ(PopupAlpha(1), 1.F);
  Seconds(1.8);  // 0.2 s in, 3 s shown, 0.2 s out
  EXPECT_EQ(PopupAlpha(1), 0.F);
}

TEST_F(LobbyWindowTest, TheListKeepsTheCachesOrderOnAModeSwitchAndSortsOnNews) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  AddPlayer("Cyd");
  Open(1, kCity, "CITY");
  Open(2, kCity, "CITY");
  CreateNamed(2, "Bravo");
  // Waiting here makes sure Bravo is heard of before alpha, which the check of the cache's order
  // relies on.
  ASSERT_TRUE(Until([&] { return Shown(1).size() == 1; }));
  Open(3, kCity, "CITY");
  CreateNamed(3, "alpha");
  ASSERT_TRUE(Until([&] { return Shown(1).size() == 2; }));
  // News sorts the list without regard to case; a plain byte order would put "Bravo" before
  // "alpha".
  EXPECT_EQ(Shown(1), (Names{"alpha | - | 1 / 16", "Bravo | - | 1 / 16"}));

  // Choosing a mode rebuilds the list straight from the cache, unsorted, so the order changes at
  // once.
  In(1, [&] { Lobby(1)->SetLobbyMode(0); });
  EXPECT_EQ(Shown(1), (Names{"Bravo | - | 1 / 16", "alpha | - | 1 / 16"})) << "the order they were heard of";
  Seconds(10.1);
  EXPECT_EQ(Shown(1), (Names{"alpha | - | 1 / 16", "Bravo | - | 1 / 16"})) << "the periodic refresh sorts";

  // King: its list at once; the city rooms stay in the cache, kept off the King list.
  ASSERT_TRUE(ChooseMode(1, kKing).ok);
  // Read without waiting: the list is filtered from the cache as soon as the mode changes, before
  // the King lobby is joined.
  EXPECT_TRUE(Shown(1).empty());
  EXPECT_TRUE(Active(1, kRoomsHavent));
  ASSERT_TRUE(Until([&] { return InLobby(1, "KING"); }));
  EXPECT_NE(Lobby(1)->RoomCache().Find("Bravo"), nullptr);

  // Back to the city: the King list stays until the city lobby's list comes in.
  ASSERT_TRUE(ChooseMode(1, kCity).ok);
  EXPECT_TRUE(Shown(1).empty());
  ASSERT_TRUE(Until([&] { return Shown(1).size() == 2; }));
  EXPECT_EQ(Shown(1), (Names{"alpha | - | 1 / 16", "Bravo | - | 1 / 16"}));
}

TEST_F(LobbyWindowTest, TheListIsSortedInTheDeviceLanguagesTextOrder) {
  AddPlayer("Ann");
  Open(1, kCity, "CITY");
  // Cuts each entry at the first separator, leaving only the room name to compare.
  const auto ShownNames = [&] {
    Names names;
    for (const std::string& entry : Shown(1)) names.push_back(entry.substr(0, entry.find(" | ")));
    return names;
  };
  std::vector<services::RoomInfo> rooms;
  // Mixes upper and lower case, an accented letter and two alphabets, in an order that matches
  // neither expected result.
  for (const char* name : {"Zulu", "арбат", "Éclair", "Москва", "Beta", "alpha"}) {
    rooms.push_back({name, true, true, false, 1, 16, {}});
  }
  const struct {
    const char* language;
    Names shown;
  } devices[] = {
      {"English", {"alpha", "Beta", "Éclair", "Zulu", "арбат", "Москва"}},
      {"Russian", {"арбат", "Москва", "alpha", "Beta", "Éclair", "Zulu"}},
  };
  for (const auto& device : devices) {
    World(1).Device().language = device.language;
    In(1, [&] { static_cast<services::RoomCallbacks&>(*Lobby(1)).OnRoomListUpdate(rooms); });
    EXPECT_EQ(ShownNames(), device.shown) << device.language;
    // The refresh sorts the same way.
    In(1, [&] { Lobby(1)->SetLobbyMode(0); });
    // Setting the mode put the rooms back in the cache's order, so the sorted list seen after this
    // wait is the refresh's own work.
    Seconds(10.1);
    EXPECT_EQ(ShownNames(), device.shown) << device.language << " refreshed";
  }
}

TEST_F(LobbyWindowTest, AModeChosenWhileAnotherLobbyIsBeingJoinedEndsInItsOwnLobby) {
  AddPlayer("Ann");
  ASSERT_TRUE(ChooseMode(1, kCity).ok);
  // Catches the client in the middle of joining the city lobby, when the second choice cannot
  // simply start from a finished join.
  ASSERT_TRUE(Until([&] { return Client(1).State() == ClientState::JoiningLobby; }));
  ASSERT_TRUE(ChooseMode(1, kKing).ok);
  EXPECT_TRUE(Until([&] { return InLobby(1, "KING"); }));
  // A late end of the first join must not pull the player back to the city.
  Seconds(1);
  EXPECT_TRUE(InLobby(1, "KING"));
}

TEST_F(LobbyWindowTest, CreatingWaitsForTheLobbyAndALostConnectionEmptiesTheList) {
  AddPlayer("Ann");
  AddPlayer("Bob");
  Open(2, kCity, "CITY");
  CreateNamed(2, "Room1");
  ASSERT_TRUE(ChooseMode(1, kCity).ok);
  EXPECT_FALSE(Click(1, kCreate).ok) << "not in a lobby yet";
  EXPECT_TRUE(Active(1, kWaitConnection));
  ASSERT_TRUE(Until([&] { return InLobby(1, "CITY") && Shown(1).size() == 1; }));
  // The button and the warning get a little over a second to catch up with the joined lobby.
  Seconds(1.05);
  EXPECT_TRUE(Lobby(1)->_createRoomButton->Interactable());
  EXPECT_FALSE(Active(1, kWaitConnection));

  In(1, [&] { Client(1).Disconnect(); });
  ASSERT_TRUE(Until([&] { return Client(1).State() == ClientState::Disconnected; }));
  Frames(2);
  EXPECT_TRUE(Shown(1).empty());
  // A lost connection empties the cache as well as the list, unlike a change of mode, which keeps
  // the rooms of the other modes.
  EXPECT_TRUE(Lobby(1)->RoomCache().Empty());
  EXPECT_TRUE(Active(1, kRoomsHavent));
  EXPECT_TRUE(Active(1, kWaitConnection));
  EXPECT_FALSE(Lobby(1)->_createRoomButton->Interactable());

  // The exit button only hides the window.
  ASSERT_TRUE(Click(1, kExit).ok);
  // Time for the window to fade out. It must also stop being interactable, or an invisible window
  // could still take clicks.
  Seconds(0.55);
  EXPECT_EQ(Lobby(1)->_canvasGroup->Alpha(), 0.F);
  EXPECT_FALSE(Lobby(1)->_canvasGroup->Interactable());
}

}  // namespace
