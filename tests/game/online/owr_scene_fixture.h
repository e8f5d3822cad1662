#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/ui_driver.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/world/owr_manager.h"
#include "scenes/city_mode_scene.h"
#include "scenes/duel_mode_scene.h"
#include "scenes/king_mode_scene.h"
#include "scenes/main_scene.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "support/phones.h"
#include "support/players_fixture.h"

namespace online_testing {

// Phones with the whole game on one room service, in the garage, that enter rooms the way the
// lobby sends them: join or create, then the room-level load of the mode's scene.
class OnlineSceneTest : public testing_support::PlayersTest {
 protected:
  using PlayersTest::PlayersTest;

  using Mode = testing_support::RoomMode;
  static constexpr Mode kCity = testing_support::kCityRoom;
  static constexpr Mode kKing = testing_support::kKingRoom;
  static constexpr Mode kDuel = testing_support::kDuelRoom;

  // A started phone in "Main": the player gave the first-run form a nickname and went on behind
  // the curtain.
  engine::World& AddPlayer(const std::string& nickname) {
    engine::World& world = PlayersTest::AddPlayer(nickname);
    // Every phone on the same server, whatever the garage would draw for it.
    Prefs(count_ + 1).SetString("ServerKey", "server2");
    ++count_;
    EXPECT_EQ(testing_support::PassFirstRun(Steps(), world, nickname), "");
    return world;
  }

  // Opens the pause panel when it is closed and presses one of its buttons ("ExitButton",
  // "RespawnButton"), as a person would.
  bool PressInPause(int player, const std::string& button) {
    engine::ui::UiDriver driver(World(player));
    if (World(player).Find("PauseCanvas/PauseButton") != nullptr) {
      if (!driver.Click("PauseCanvas/PauseButton").ok) return false;
      Frames(2);
    }
    return driver.Click("PauseCanvas/Panel/" + button).ok;
  }

  static bool InScene(engine::World& world, const std::string& scene) { return testing_support::InScene(world, scene); }

  void Connect(int player) { ASSERT_EQ(testing_support::Connect(Steps(), World(player)), "") << "player " << player; }

  // In the room and its scene; with `expectCar`, also until the player's car is made.
  void Enter(int player, const Mode& mode, const std::string& room = "Room1", bool expectCar = true) {
    ASSERT_EQ(testing_support::EnterRoom(Steps(), World(player), mode, room, expectCar), "") << "player " << player;
  }

  game::OWRManager& Manager(int player) { return *World(player).FindObjectOfType<game::OWRManager>(true); }
  engine::vehicle::CarController* Car(int player) {
    return engine::vehicle::VehicleManager::ActivePlayerVehicle(World(player));
  }
  glm::vec3 CarPosition(int player) { return Car(player)->GetTransform().Position(); }
  // The point's position in slot `index` of the player's scene.
  glm::vec3 SpawnPoint(int player, int index) {
    return Manager(player)._spawnPoints.at(static_cast<std::size_t>(index))->GetTransform().Position();
  }

  // `viewer`'s copies of the cars `owner` made through the room.
  int CopiesOf(int owner, int viewer) {
    int copies = 0;
    for (const services::NetworkView* view : Client(viewer).Views()) {
      if (view->OwnerActorNumber() == Client(owner).LocalActorNumber()) ++copies;
    }
    return copies;
  }

  // A beam over the point at `at`: inside the free test's box, above any car that stands there.
  static void Roof(engine::World& world, const glm::vec3& at) {
    engine::Object& roof = world.CreateObject("Roof");
    roof.GetTransform().SetPosition({at.x, 3.6F, at.z});
    roof.AddComponent<engine::physics::BoxCollider>().SetSize({2, 0.8F, 2});
  }
  // The player's scene `mode` is built as shipped, then `change` runs on it before it wakes.
  void Alter(int player, const Mode& mode, std::function<void(engine::World&, game::OWRManager&)> change) {
    const std::string scene = mode.scene;
    World(player).Scenes().Register(scene, [scene, change](engine::World& world) {
      BuildShipped(world, scene);
      change(world, *world.FindObjectOfType<game::OWRManager>(true));
    });
  }
  static void BuildShipped(engine::World& world, const std::string& scene) {
    if (scene == scenes::kCityMode) scenes::BuildCityModeScene(world);
    if (scene == scenes::kKingMode) scenes::BuildKingModeScene(world);
    if (scene == scenes::kDuelMode) scenes::BuildDuelModeScene(world);
  }

 private:
  int count_ = 0;
};

}  // namespace online_testing
