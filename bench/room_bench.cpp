#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/content.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/quality_types.h"
#include "game/core/settings.h"
#include "game/vehicle/car_templates.h"
#include "scenes/start_scene.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPhones = 16;
constexpr const char* kScene = "RoomBench";
// Far enough out that a car turns back to the middle before the ground ends.
constexpr float kFarOut = 8000.f;

// One phone with the game in the room: its own data folder, world and car.
struct Phone {
  Phone() = default;
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;
  ~Phone() {
    world.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::World> world;
  engine::vehicle::CarController* car = nullptr;
};

// A started phone on a large flat ground, its player named, not yet connected.
std::unique_ptr<Phone> StartPhone(services::LocalRoomService& service, int number) {
  auto phone = std::make_unique<Phone>();
  phone->dataDir = std::filesystem::temp_directory_path() /
                   ("kestrin_room_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    "_" + std::to_string(number));
  std::filesystem::create_directories(phone->dataDir);
  engine::WorldOptions options;
  options.dataDir = phone->dataDir;
  options.name = "Player" + std::to_string(number);
  options.seed = static_cast<std::uint64_t>(number);
  phone->world = std::make_unique<engine::World>(options);
  engine::World& world = *phone->world;
  const engine::World::Scope scope(world);
  app::InstallContent(world);
  services::RoomClient::Install(world, service);
  world.Scenes().Register(kScene, [](engine::World& w) {
    engine::Object& ground = w.CreateObject("Ground");
    ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<engine::physics::BoxCollider>().SetSize({20000.f, 1.f, 20000.f});
    engine::Object& camera = w.CreateObject("Main Camera");
    camera.SetTag(engine::render::Camera::kMainCameraTag);
    camera.AddComponent<engine::render::Camera>();
    engine::vehicle::VehicleManager::SetActivePlayerCamera(&camera.AddComponent<engine::vehicle::ChaseCamera>());
  });
  // Without a language the first-run form stays up and nothing loads behind it.
  services::Storage::Of(world).Prefs().SetString("username", options.name);
  world.Scenes().LoadScene(scenes::kStart);
  world.Step(kFrame);
  world.Scenes().LoadScene(kScene);
  world.Step(kFrame);
  // Middle quality streams at 15 ticks a second.
  game::Settings::Instance()->Data.Quality = game::QualityTypes::Middle;
  return phone;
}

// One frame of a phone in a 16-car room: its own car driving plus 15 copies streamed by the other
// phones. Only the measured phone's frame is timed; the other phones and the service step outside.
void BM_RoomFrameOf16Cars(benchmark::State& state) {
  services::LocalRoomService service{services::LocalRoomService::Options{}};
  std::vector<std::unique_ptr<Phone>> phones;
  services::Lockstep room(service);
  // The phones but the measured one, which steps on its own under the clock.
  services::Lockstep others(service);
  for (int number = 1; number <= kPhones; ++number) {
    Phone& phone = *phones.emplace_back(StartPhone(service, number));
    room.Add(*phone.world);
    if (number > 1) others.Add(*phone.world);
  }

  for (auto& phone : phones) {
    services::RoomClient& client = services::RoomClient::Of(*phone->world);
    {
      const engine::World::Scope scope(*phone->world);
      client.ConnectUsingSettings();
    }
    if (!room.Until(
            [&] { return client.State() == services::ClientState::ConnectedToMasterServer; })) {
      state.SkipWithError("a phone never reached the master server");
      return;
    }
    {
      const engine::World::Scope scope(*phone->world);
      client.JoinOrCreateRoom("room");
    }
    if (!room.Until([&] { return client.InRoom(); })) {
      state.SkipWithError("a phone never joined the room");
      return;
    }
  }

  // Side by side on circles of one size, driven alike, so the cars never meet.
  for (std::size_t i = 0; i < phones.size(); ++i) {
    Phone& phone = *phones[i];
    const engine::World::Scope scope(*phone.world);
    const glm::vec3 at{static_cast<float>(i) * 40.f, 0.6f, 0.f};
    engine::Object* object = services::RoomClient::Of(*phone.world)
                                 .Instantiate(game::CarTemplatePath("Cobalt"), at, glm::quat(1.f, 0.f, 0.f, 0.f));
    if (object == nullptr) {
      state.SkipWithError("the room made no car");
      return;
    }
    phone.car = object->GetComponent<engine::vehicle::CarController>();
    engine::vehicle::VehicleManager::SetActivePlayerVehicle(phone.car);
    phone.car->HoldInputs({.throttle = 1.f, .steer = 0.3f}, 1e9);
  }

  // Warm-up: every copy arrives and the cars get up to speed.
  services::RoomClient& measured = services::RoomClient::Of(*phones.front()->world);
  if (!room.Until([&] { return measured.Views().size() == kPhones; })) {
    state.SkipWithError("the copies never all arrived");
    return;
  }
  room.Frames(120);
  if (measured.SerializationRate() != 15) {
    state.SkipWithError("the room does not stream at 15 ticks a second");
    return;
  }

  engine::World& world = *phones.front()->world;
  long frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    world.Step(kFrame);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    others.Frame();
    // A car that got far out goes back to the middle; its copies follow with the next tick.
    if (++frames % 1024 == 0) {
      for (auto& phone : phones) {
        glm::vec3 position = phone->car->Body()->Position();
        if (glm::abs(position.x) < kFarOut && glm::abs(position.z) < kFarOut) continue;
        const engine::World::Scope scope(*phone->world);
        position.x = 0.f;
        position.z = 0.f;
        phone->car->Body()->SetPosition(position);
      }
    }
  }

  // Every car of the measured phone should still be on the ground.
  int onGround = 0;
  for (services::NetworkView* view : measured.Views()) {
    const glm::vec3 position = view->GetObject().GetTransform().Position();
    if (position.y > -0.5f && position.y < 3.f) ++onGround;
  }
  state.counters["cars_on_ground"] = onGround;
  state.SetItemsProcessed(state.iterations() * kPhones);

}
BENCHMARK(BM_RoomFrameOf16Cars)->UseManualTime();

}  // namespace
