#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "services/realtime/room_types.h"

namespace engine {
class World;
}
namespace services {
class Lockstep;
class RoomClient;
}  // namespace services

namespace testing_support {

// What a hostile phone sends: all of it the room service lets any client send, and all of it sent
// through the phone's own room client past the checks the client makes of its own calls.
namespace hostile {
struct Event {
  std::uint8_t code = 0;
  services::RoomValue content{};
  services::ReceiverGroup receivers = services::ReceiverGroup::All;
  services::EventCaching caching = services::EventCaching::DoNotCache;
  bool reliable = true;
};
struct RoomWrite {
  services::RoomTable properties{};
  std::optional<services::RoomTable> expected{};  // a compare-and-set
};
struct PlayerWrite {
  int actor = 0;  // whose properties; 0: the hostile phone's own
  services::RoomTable properties{};
};
struct Destroy {
  int viewId = 0;
};
struct Call {
  int viewId = 0;
  std::string method{};
  services::RoomArray args{};
  int targetActor = 0;  // 0: every other player
  std::optional<std::int32_t> sent{};  // the send time it claims; none: now
};
}  // namespace hostile
using HostileAction =
    std::variant<hostile::Event, hostile::RoomWrite, hostile::PlayerWrite, hostile::Destroy, hostile::Call>;

// Sends the actions, in order, from the phone whose client this is.
void Send(services::RoomClient& phone, std::span<const HostileAction> actions);

// What no message of another phone alone may change on a phone.
struct PhoneState {
  int money = -1;  // -1: no wallet
  int cups = 0;
  int xp = 0;
  std::string scene;   // the active one, and whether another is loading
  int car = 0;         // the view id of the active player car; 0: none, -1: a car outside the room
  std::string match;   // the King or duel match as this phone sees it
  std::map<std::string, std::string> files;  // the data folder as stored, by path inside it

  bool operator==(const PhoneState&) const = default;
};
[[nodiscard]] PhoneState StateOf(engine::World& world);
// One line for each part that differs; none when the phone is as it was.
[[nodiscard]] std::vector<std::string> Changes(const PhoneState& before, const PhoneState& after);

// Phone `hostile` (numbered from 1 in `phones`) sends the actions, every phone steps `seconds` on
// the lockstep, and what changed on each other phone comes back, one line each ("phone 1: ...").
[[nodiscard]] std::vector<std::string> Attack(services::Lockstep& lockstep, const std::vector<engine::World*>& phones,
                                              int hostile, std::span<const HostileAction> actions, double seconds);

}  // namespace testing_support
