#pragma once

#include <functional>
#include <string>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "tests/game/online/owr_scene_fixture.h"

namespace online_testing {

// Phones in one King room, its scene as shipped (countdown 5 s, three lives, five players).
class KingTest : public OnlineSceneTest {
 protected:
  using OnlineSceneTest::OnlineSceneTest;

  // `count` players in the garage, then in the room one after another, each with its car.
  void EnterKing(int count, const std::string& room = "King1") {
    for (int player = 1; player <= count; ++player) AddPlayer(fmt::format("Racer{}", player));
    for (int player = 1; player <= count; ++player) Enter(player, kKing, room);
  }
  game::KingModeManager& King(int player) { return *World(player).FindObjectOfType<game::KingModeManager>(true); }
  std::string Text(int player, const std::string& path) {
    engine::Object* object = World(player).FindByPath(path, true);
    if (object == nullptr || !object->ActiveInHierarchy()) return "<hidden>";
    return object->GetComponent<engine::ui::TextLabel>()->Text();
  }
  std::string Countdown(int player) { return Text(player, "KingCanvas/CountdownGroup/CountdownText"); }
  bool Racing(int count) {
    for (int player = 1; player <= count; ++player) {
      if (!King(player)._raceStarted) return false;
    }
    return true;
  }
  // The player's car drops below the arena: into the reset zone.
  void DropCar(int player) {
    In(player, [&] {
      auto* body = Car(player)->GetObject().GetComponent<engine::physics::Rigidbody>();
      body->SetPosition({0, -4, 40});
      body->SetVelocity({0, 0, 0});
    });
  }
  // Drops the car and waits for the zone to answer: a teleport, or the car gone with its last life;
  // then past the zone's cooldown.
  void Fall(int player) {
    const std::size_t before = LogCount(player, "[KingZone] Teleported to free spot index");
    DropCar(player);
    ASSERT_TRUE(Until([&] {
      return LogCount(player, "[KingZone] Teleported to free spot index") > before ||
             LogCount(player, "[KingZone] No free teleport spot found") > 0;
    })) << "player " << player;
    Seconds(0.2);
  }
  // The player's scene as shipped with `change` made to its King manager before it wakes.
  void AlterKing(int player, std::function<void(engine::World&, game::KingModeManager&)> change) {
    Alter(player, kKing, [change](engine::World& world, game::OWRManager&) {
      change(world, *world.FindObjectOfType<game::KingModeManager>(true));
    });
  }
  services::RoomValue RoomProperty(int player, const std::string& key) {
    const auto& properties = Client(player).RoomProperties();
    const auto found = properties.find(key);
    return found == properties.end() ? services::RoomValue() : found->second;
  }
};

// One player makes a room full: the lone master schedules at once.
class LoneKingTest : public KingTest {
 protected:
  explicit LoneKingTest(services::LocalRoomService::Options options = {}) : KingTest(options) {}
  using Change = std::function<void(engine::World&, game::KingModeManager&)>;
  // Alone in the room, with `more` made to the scene; with `race`, until the race has begun.
  void EnterAlone(int countdown = 1, const Change& more = {}, bool race = true) {
    AddPlayer("Racer1");
    AlterKing(1, [countdown, more](engine::World& world, game::KingModeManager& king) {
      king.requiredPlayers = 1;
      king.countdownSeconds = countdown;
      if (more) more(world, king);
    });
    Enter(1, kKing, "King1");
    if (race) {
      ASSERT_TRUE(Until([&] { return King(1)._raceStarted; }, 60 * (countdown + 2)));
    }
  }
};

}  // namespace online_testing
