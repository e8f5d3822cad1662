#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_network_sync.h"
#include "game/vehicle/car_templates.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "support/players_fixture.h"

namespace vehicle_testing {

// Several phones with the game on one room service, stepped in lockstep. Each player opens a flat
// ground, enters the room and drives its own car made through the room.
class CarRoomTest : public testing_support::PlayersTest {
 protected:
  static constexpr const char* kScene = "CarRoom";

  // A started phone whose player is called `nickname`, on the ground, not yet connected.
  engine::World& AddPlayer(const std::string& nickname) {
    engine::World& world = PlayersTest::AddPlayer(nickname);
    cars_.emplace_back();
    const engine::World::Scope scope(world);
    world.Scenes().Register(kScene, [](engine::World& w) {
      engine::Object& ground = w.CreateObject("Ground");
      ground.GetTransform().SetPosition({0, -0.5F, 0});
      ground.AddComponent<engine::physics::BoxCollider>().SetSize({1000, 1, 1000});
      engine::Object& camera = w.CreateObject("Main Camera");
      camera.SetTag(engine::render::Camera::kMainCameraTag);
      camera.AddComponent<engine::render::Camera>();
      engine::vehicle::VehicleManager::SetActivePlayerCamera(&camera.AddComponent<engine::vehicle::ChaseCamera>());
    });
    world.Scenes().LoadScene(kScene);
    world.Step(kFrame);
    return world;
  }
  void RemovePlayers() {
    cars_.clear();
    PlayersTest::RemovePlayers();
  }

  void Join(int player, services::RoomOptions options = {}, const std::string& room = "room") {
    In(player, [&] { return Client(player).ConnectUsingSettings(); });
    ASSERT_TRUE(Until([&] { return Client(player).State() == services::ClientState::ConnectedToMasterServer; }));
    In(player, [&] { return Client(player).JoinOrCreateRoom(room, options); });
    ASSERT_TRUE(Until([&] { return Client(player).InRoom(); })) << "player " << player;
  }

  // The player's own car, made through the room and driven as the active player vehicle. A car
  // that is not driven never runs its look, so it sends no snapshots of its own.
  game::CarManager& SpawnCar(int player, const std::string& car = "Cobalt", const glm::vec3& at = {0, 0.6F, 0},
                             bool drive = true) {
    game::CarManager* made = In(player, [&] {
      engine::Object* object = Client(player).Instantiate(game::CarTemplatePath(car), at, glm::quat(1, 0, 0, 0));
      EXPECT_NE(object, nullptr);
      auto* controller = object->GetComponent<engine::vehicle::CarController>();
      if (drive) engine::vehicle::VehicleManager::SetActivePlayerVehicle(controller);
      return object->GetComponent<game::CarManager>();
    });
    cars_.at(static_cast<std::size_t>(player - 1)) = made;
    return *made;
  }
  game::CarManager& OwnCar(int player) { return *cars_.at(static_cast<std::size_t>(player - 1)); }

  // The copy in `viewer`'s world of `owner`'s car; none until it arrived.
  game::CarManager* CopyOf(int owner, int viewer) {
    const int viewId = OwnCar(owner).GetObject().GetComponent<services::NetworkView>()->ViewId();
    services::NetworkView* view = Client(viewer).FindView(viewId);
    return view != nullptr ? view->GetObject().GetComponent<game::CarManager>() : nullptr;
  }
  int ViewIdOf(int owner) { return OwnCar(owner).GetObject().GetComponent<services::NetworkView>()->ViewId(); }
  // An event raised by a player to everyone in the room, the player included.
  void Raise(int player, int code, const services::RoomArray& content) {
    In(player, [&] { return Client(player).RaiseEvent(code, content, {services::ReceiverGroup::All}); });
  }

 private:
  std::vector<engine::Ref<game::CarManager>> cars_;
};

}  // namespace vehicle_testing
