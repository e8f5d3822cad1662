/*
 * Checks the rules that decide which rooms a lobby list holds and shows, using hand-built room
 * records and no running world or client. An entry first has to pass KeepInRoomCache, and only
 * then is ShowInMode asked for each mode, so a room can be cached and still appear in no list. The
 * other tests cover the car name listed with a room, the order the cache keeps, and how a refused
 * join is recognised as full or closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/lobby/lobby_rooms.h"
#include "services/realtime/room_types.h"

namespace {

using game::LobbyMode;
using services::RoomInfo;
using services::RoomTable;

// Seats come before the flags here, while RoomInfo takes the flags first. That lets most cases
// leave the flags out and get a visible, open room that is still listed.
RoomInfo Room(RoomTable properties, int players, int max, bool visible = true, bool open = true, bool removed = false) {
  return RoomInfo{"room", visible, open, removed, players, max, std::move(properties)};
}

// The cached field is the result of the first step alone; city, duel and king are the result of
// both steps together.
struct ListCase {
  const char* what;
  RoomInfo room;
  bool cached;
  bool city;
  bool duel;
  bool king;
};

// What a room-list entry does on its way through the cache and then each mode's filter.
TEST(LobbyRoomList, EachEntryIsCachedAndShownByItsFlagsStageModeAndSeats) {
  // The cache is lenient about the stage: missing, empty or non-text values pass, and "READY" is
  // turned away in any case. Duel and King then want exactly "wait" and a free seat, so 2 of 2 is
  // hidden, while the city lists even 16 of 16. Without a mode, a room for 8 counts as a city
  // room, but one for 2 is shown nowhere.
  const std::vector<ListCase> cases = {
      {"open city room", Room({{"gm", "city"}, {"st", "wait"}}, 3, 16), true, true, false, false},
      {"full city room stays listed", Room({{"gm", "city"}, {"st", "wait"}}, 16, 16), true, true, false, false},
      {"duel room with a free seat", Room({{"gm", "duel"}, {"st", "wait"}}, 1, 2), true, false, true, false},
      {"full duel room", Room({{"gm", "duel"}, {"st", "wait"}}, 2, 2), true, false, false, false},
      {"King room with a free seat", Room({{"gm", "king"}, {"st", "wait"}}, 4, 5), true, false, false, true},
      {"King room of five", Room({{"gm", "king"}, {"st", "wait"}}, 5, 5), true, false, false, false},
      {"\"Wait\" is cached but not strict enough", Room({{"gm", "duel"}, {"st", "Wait"}}, 1, 2), true, false, false, false},
      {"\"Wait\" in the city", Room({{"gm", "city"}, {"st", "Wait"}}, 1, 16), true, true, false, false},
      {"King room without a stage", Room({{"gm", "king"}}, 1, 5), true, false, false, false},
      {"empty stage", Room({{"gm", "city"}, {"st", ""}}, 1, 16), true, true, false, false},
      {"stage that is no text", Room({{"gm", "city"}, {"st", 3}}, 1, 16), true, true, false, false},
      {"started", Room({{"gm", "king"}, {"st", "race"}}, 2, 5), false, false, false, false},
      {"started, any case", Room({{"gm", "city"}, {"st", "READY"}}, 2, 16), false, false, false, false},
      {"sealed", Room({{"gm", "duel"}, {"st", "wait"}, {"sealed", true}}, 1, 2), false, false, false, false},
      {"sealed as \"TRUE\"", Room({{"gm", "city"}, {"sealed", "TRUE"}}, 1, 16), false, false, false, false},
      {"sealed as \"1\"", Room({{"gm", "city"}, {"sealed", "1"}}, 1, 16), false, false, false, false},
      {"not sealed", Room({{"gm", "city"}, {"sealed", false}}, 1, 16), true, true, false, false},
      {"\"0\" is not sealed", Room({{"gm", "city"}, {"sealed", "0"}}, 1, 16), true, true, false, false},
      {"a number is not sealed", Room({{"gm", "city"}, {"sealed", 1}}, 1, 16), true, true, false, false},
      {"hidden", Room({{"gm", "city"}}, 1, 16, false), false, false, false, false},
      {"closed", Room({{"gm", "city"}}, 1, 16, true, false), false, false, false, false},
      {"removed from the list", Room({{"gm", "city"}}, 1, 16, true, true, true), false, false, false, false},
      {"older client's big room", Room({}, 3, 8), true, true, false, false},
      {"older client's two-seat room", Room({{"st", "wait"}}, 1, 2), true, false, false, false},
      {"mode in another case", Room({{"gm", "City"}}, 1, 16), true, false, false, false},
      {"mode that is no text", Room({{"gm", 1}}, 1, 16), true, false, false, false},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    const bool cached = game::KeepInRoomCache(c.room);
    EXPECT_EQ(cached, c.cached);
    // The && skips the mode filter for a room the cache turned away, so these cases say nothing
    // about what the filter alone would answer.
    EXPECT_EQ(cached && game::ShowInMode(c.room, LobbyMode::City), c.city);
    EXPECT_EQ(cached && game::ShowInMode(c.room, LobbyMode::Duel), c.duel);
    EXPECT_EQ(cached && game::ShowInMode(c.room, LobbyMode::King), c.king);
  }
}

TEST(LobbyRoomList, OnlyDuelRoomsListTheirHostsCar) {
  // A car that is no text is listed in its text form, so 7 becomes "7". A null or missing car
  // gives an empty name, and so does any car on a city room.
  EXPECT_EQ(game::ListedCarName(Room({{"gm", "duel"}, {"car", "Gentra"}}, 1, 2)), "Gentra");
  EXPECT_EQ(game::ListedCarName(Room({{"gm", "duel"}, {"car", 7}}, 1, 2)), "7");
  EXPECT_EQ(game::ListedCarName(Room({{"gm", "duel"}, {"car", nullptr}}, 1, 2)), "");
  EXPECT_EQ(game::ListedCarName(Room({{"gm", "duel"}}, 1, 2)), "");
  EXPECT_EQ(game::ListedCarName(Room({{"gm", "city"}, {"car", "Gentra"}}, 1, 16)), "");
}

TEST(LobbyRoomList, TheCacheKeepsTheOrderRoomsWereFirstHeardIn) {
  game::RoomListCache cache;
  auto named = [](const char* name, int players) { return RoomInfo{name, true, true, false, players, 16, {}}; };
  cache.Store(named("Bravo", 1));
  cache.Store(named("alpha", 1));
  cache.Store(named("Charlie", 1));
  cache.Store(named("Bravo", 4));  // news of a known room keeps its place
  cache.Drop("alpha");
  cache.Store(named("alpha", 2));  // heard of again: it comes last
  // Bravo keeps the first place although it was stored again, and alpha lost its place when it was
  // dropped. The result is not alphabetical, so sorting is not the cache's job.
  std::vector<std::string> order;
  for (const RoomInfo& room : cache.Rooms()) order.push_back(room.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Bravo", "Charlie", "alpha"}));
  ASSERT_NE(cache.Find("Bravo"), nullptr);
  // The second Store replaced the record, from 1 player to 4, without moving it.
  EXPECT_EQ(cache.Find("Bravo")->playerCount, 4);
  EXPECT_EQ(cache.Find("Delta"), nullptr);
}

TEST(LobbyRoomList, FullAndClosedRefusalsAreToldByCodeOrByWord) {
  struct Refusal {
    int code;
    const char* message;
    bool fullOrClosed;
  };
  // The closed and full codes decide without any message. With code 0 the words "full", "closed"
  // or "sealed" decide, in any case, and an empty message decides nothing.
  const Refusal refusals[] = {
      {services::RoomError::kRoomClosed, "", true},
      {services::RoomError::kRoomFull, "", true},
      {services::RoomError::kRoomDoesNotExist, "No room named 'x' exists", false},
      {services::RoomError::kRoomNameTaken, "A room named 'x' already exists", false},
      {0, "Game FULL", true},
      {0, "room is Closed", true},
      {0, "SEALED for the race", true},
      {0, "", false},
  };
  for (const Refusal& refusal : refusals) {
    EXPECT_EQ(game::IsFullOrClosedRefusal(refusal.code, refusal.message), refusal.fullOrClosed)
        << refusal.code << " " << refusal.message;
  }
}

}  // namespace
