#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "support/hostile_phone.h"
#include "support/players_fixture.h"

namespace testing_support {

// The phones of `Fixture` (two, five, in any mode it enters), of which phone 2 is hostile: what it
// sends reaches the others as from any client of the room service.
template <class Fixture>
class HostileTest : public Fixture {
  static_assert(std::is_base_of_v<PlayersTest, Fixture>);

 protected:
  using Fixture::Fixture;
  static constexpr int kHostile = 2;

  // The service as hosted, or (false) one that forwards whatever any client sends, so that each
  // phone's own checks are all that stands.
  static services::LocalRoomService::Options ServerRules(bool on) {
    services::LocalRoomService::Options options;
    options.serverRules = on;
    return options;
  }

  // Phone 2 sends the actions, the phones step `seconds`, and every other phone is as it was: its
  // money, cups, experience and stored files, its scene, its car and its match.
  void Attack(const std::vector<HostileAction>& actions, double seconds = 0.5) {
    std::vector<engine::World*> phones;
    for (int player = 1; player <= this->PlayerCount(); ++player) phones.push_back(&this->World(player));
    std::string changes;
    for (const std::string& change : testing_support::Attack(this->Steps(), phones, kHostile, actions, seconds)) {
      changes += "\n  " + change;
    }
    EXPECT_TRUE(changes.empty()) << "changed:" << changes;
  }
};

}  // namespace testing_support
