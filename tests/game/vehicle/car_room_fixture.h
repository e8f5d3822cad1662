#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/content.h"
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
#include "scenes/start_scene.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"
#include "support/world_fixture.h"

namespace vehicle_testing {

// Several phones with the game on one room service, stepped in lockstep. Each player opens a flat
// ground, enters the room and drives its own car made through the room.
class CarRoomTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr const char* kScene = "CarRoom";

  struct Player {
    testing_support::TempDir dataDir;
    std::unique_ptr<engine::World> world;
    engine::Ref<game::CarManager> car;
  };

  // A started phone whose player is called `nickname`, on the ground, not yet connected.
  engine::World& AddPlayer(const std::string& nickname) {
    auto& player = *players_.emplace_back(std::make_unique<Player>());
    engine::WorldOptions options;
    options.dataDir = player.dataDir.Path();
    options.name = nickname;
    options.seed = players_.size();
    player.world = std::make_unique<engine::World>(options);
    engine::World& world = *player.world;
    const engine::World::Scope scope(world);
    app::InstallContent(world);
    services::RoomClient::Install(world, service_);
    world.Scenes().Register(kScene, [](engine::World& w) {
      engine::Object& ground = w.CreateObject("Ground");
      ground.GetTransform().SetPosition({0, -0.5F, 0});
      ground.AddComponent<engine::physics::BoxCollider>().SetSize({1000, 1, 1000});
      engine::Object& camera = w.CreateObject("Main Camera");
      camera.SetTag(engine::render::Camera::kMainCameraTag);
      camera.AddComponent<engine::render::Camera>();
      engine::vehicle::VehicleManager::SetActivePlayerCamera(&camera.AddComponent<engine::vehicle::ChaseCamera>());
    });
    // Without a language the first-run form stays up and nothing loads behind it.
    services::Storage::Of(world).Prefs().SetString("username", nickname);
    world.Scenes().LoadScene(scenes::kStart);
    world.Step(kFrame);
    world.Scenes().LoadScene(kScene);
    world.Step(kFrame);
    return world;
  }

  engine::World& World(int player) { return *players_.at(static_cast<std::size_t>(player - 1))->world; }
  services::RoomClient& Client(int player) { return services::RoomClient::Of(World(player)); }
  services::Preferences& Prefs(int player) { return services::Storage::Of(World(player)).Prefs(); }

  template <class Call>
  auto In(int player, Call&& call) {
    const engine::World::Scope scope(World(player));
    return call();
  }

  void Frames(int count = 1) {
    for (int frame = 0; frame < count; ++frame) {
      for (auto& player : players_) {
        if (player->world) player->world->Step(kFrame);
      }
      service_.Tick(kFrame);
    }
  }
  bool Until(const std::function<bool()>& done, int limit = 600) {
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return true;
      Frames();
    }
    return done();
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
    players_.at(static_cast<std::size_t>(player - 1))->car = made;
    return *made;
  }
  game::CarManager& OwnCar(int player) { return *players_.at(static_cast<std::size_t>(player - 1))->car; }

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
  [[nodiscard]] bool Logged(int player, const std::string& text) { return World(player).GetLog().Contains(text); }

  services::LocalRoomService service_{services::LocalRoomService::Options{}};
  std::vector<std::unique_ptr<Player>> players_;
};

}  // namespace vehicle_testing
