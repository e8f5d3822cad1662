/*
 * Checks the functions that deal with what other players send into a room: text made fit for a
 * label, text cut to length, numbers read from several kinds of value, and events accepted by
 * their sender. Most are plain calls compared with a result; the sender tests need a world,
 * because a refusal is read back from its log.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/online/net/room_number.h"
#include "game/online/net/room_sender.h"
#include "game/online/net/room_text.h"
#include "services/realtime/room_value.h"
#include "support/world_fixture.h"

namespace {

TEST(RoomTextTest, OtherPlayersTextReachesALabelWithoutControlsOrTags) {
  struct Case {
    std::string sent, shown;
  };
  // U+200B in UTF-8, a character without width: placed after < it breaks the tag while the text
  // looks unchanged.
  const std::string zws = "\xE2\x80\x8B";
  // Some literals are split because a hex escape swallows every hex digit after it: "\xAA" "b" is
  // two characters, while joined they would form one escape.
  const Case cases[] = {
      {"Alice", "Alice"},
      {"a\nb\tc\x7F", "a b c "},
      {"<color=red>x</color>", "<" + zws + "color=red>x<" + zws + "/color>"},
      {"\xC2\x85next", " next"},                     // a C1 control
      {"\xE2\x80\xAEtxet", " txet"},                 // a right-to-left override
      {"a\xE2\x80\xAA" "b\xE2\x80\xAC" "c", "a b c"},  // an embedding and its pop
      {"\xE2\x81\xA6x\xE2\x81\xA9", " x "},           // an isolate and its pop
      {"1\xE2\x80\xAF" "000", "1\xE2\x80\xAF" "000"},  // a narrow no-break space stays
      {"\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F", "\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F"},  // Cyrillic stays
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a b c"},  // line and paragraph separators
      {"x\xFFy\xC3", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},  // broken bytes show as the replacement mark
  };
  for (const Case& c : cases) EXPECT_EQ(game::RoomTextForLabel(c.sent), c.shown) << c.sent;
}

TEST(RoomTextTest, TextIsBoundedByCharactersAndNeverCutInsideOne) {
  // The limit is 64 when none is given.
  EXPECT_EQ(game::LimitRoomText(std::string(80, 'x')), std::string(64, 'x'));
  EXPECT_EQ(game::LimitRoomText("ab", 64), "ab");
  // Each letter here takes two bytes, so a limit of 2 keeps four of the six bytes.
  EXPECT_EQ(game::LimitRoomText("\xD0\x96\xD0\x96\xD0\x96", 2), "\xD0\x96\xD0\x96");
  EXPECT_EQ(game::LimitRoomText("\xD0", 2), "\xD0") << "a broken sequence counts byte by byte";
}

TEST(RoomNumberTest, NumbersComeAsIntsFloatsOrTextWithAPoint) {
  using services::RoomValue;
  EXPECT_EQ(game::RoomNumber(RoomValue(3)), 3.F);
  EXPECT_EQ(game::RoomNumber(RoomValue(0.5F)), 0.5F);
  EXPECT_EQ(game::RoomNumber(RoomValue("0.25")), 0.25F);
  EXPECT_EQ(game::RoomNumber(RoomValue("0,25")), std::nullopt) << "a comma is no decimal point on the wire";
  // Not-a-number and infinity are refused whether they come as a float or as text, so a caller
  // gets a finite number or nothing.
  EXPECT_EQ(game::RoomNumber(RoomValue(std::nanf(""))), std::nullopt);
  EXPECT_EQ(game::RoomNumber(RoomValue("inf")), std::nullopt);
  EXPECT_EQ(game::RoomNumber(RoomValue(true)), std::nullopt);
  EXPECT_EQ(game::RoomNumber(RoomValue()), std::nullopt);
}

class RoomSenderTest : public testing_support::WorldTest {};

TEST_F(RoomSenderTest, OnlyTheAllowedActorIsHeardAndTheRestIsLogged) {
  // The third argument is the actual sender and the fourth the allowed one; the role appears as
  // the wording of the logged refusal.
  EXPECT_TRUE(game::AcceptRoomSender("[CarManager]", 67, 2, 2, game::RoomSenderRole::Owner));
  EXPECT_FALSE(game::AcceptRoomSender("[CarManager]", 67, 3, 2, game::RoomSenderRole::Owner));
  EXPECT_TRUE(Logged("[CarManager] Ignored event 67 from actor 3: only its owner may send it"));
  EXPECT_FALSE(game::AcceptRoomSender("[KING]", 1, 4, 1, game::RoomSenderRole::Master));
  EXPECT_TRUE(Logged("[KING] Ignored event 1 from actor 4: only the master may send it"));
}

}  // namespace
