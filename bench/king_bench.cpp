/*
 * Plays full King matches between five worlds in one process and reports how much faster than real
 * time they run. StartPhone builds a world on shared local services, EnterKing takes it through
 * connecting, joining and loading the arena, and Lockstep advances all the worlds together. The
 * benchmark then drives the cars of every phone but the first until the first one's manager shows
 * the win. Setup stays outside the measured time, which is reported by hand.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/content.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "scenes/king_mode_scene.h"
#include "scenes/start_scene.h"
#include "services/backend/local_backend_client.h"
#include "services/backend/local_backend_service.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPlayers = 5;

struct KingPhone {
  KingPhone() = default;
  KingPhone(const KingPhone&) = delete;
  KingPhone& operator=(const KingPhone&) = delete;
  // The world goes first, while its data folder still exists. Removal uses the error_code
  // overload, so a file that can't be deleted doesn't throw out of the destructor.
  ~KingPhone() {
    world.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::World> world;
};

// A started phone with the whole game, its player named, at the first-run form.
std::unique_ptr<KingPhone> StartPhone(services::LocalRoomService& rooms, services::LocalBackendService& backend,
                                      int number) {
  // The number keeps the phones apart: it goes into the folder name, the player name and the
  // random seed, so phone 3 is "Racer3" with seed 3.
  auto phone = std::make_unique<KingPhone>();
  phone->dataDir = std::filesystem::temp_directory_path() /
                   ("kestrin_king_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    "_" + std::to_string(number));
  std::filesystem::create_directories(phone->dataDir);
  engine::WorldOptions options;
  options.dataDir = phone->dataDir;
  options.name = "Racer" + std::to_string(number);
  options.seed = static_cast<std::uint64_t>(number);
  phone->world = std::make_unique<engine::World>(options);
  engine::World& world = *phone->world;
  const engine::World::Scope scope(world);
  app::InstallContent(world);
  services::RoomClient::Install(world, rooms);
  services::LocalBackendClient::Install(world, backend);
  // The name has to be stored before the start scene loads and runs its first frame.
  services::Storage::Of(world).Prefs().SetString("username", options.name);
  world.Scenes().LoadScene(scenes::kStart);
  world.Step(kFrame);
  return phone;
}

// Null while the world has no such manager, so code that may run before the arena has loaded must
// check the result.
game::KingModeManager* King(engine::World& world) { return world.FindObjectOfType<game::KingModeManager>(true); }

// Into the King room and its scene, as the lobby sends a player there.
bool EnterKing(services::Lockstep& lockstep, KingPhone& phone) {
  // Each request is made inside this world's scope, but the scope is closed before waiting,
  // because Until steps the other worlds too. Each wait gives up after 600 frames, which is 10
  // seconds of game time, and the function then returns false.
  engine::World& world = *phone.world;
  services::RoomClient& client = services::RoomClient::Of(world);
  {
    const engine::World::Scope scope(world);
    client.ConnectUsingSettings();
  }
  if (!lockstep.Until([&] { return client.State() == services::ClientState::ConnectedToMasterServer; }, 600, kFrame)) {
    return false;
  }
  services::RoomOptions options;
  options.maxPlayers = kPlayers;
  options.customRoomProperties = {{"gm", "king"}};
  {
    const engine::World::Scope scope(world);
    client.JoinOrCreateRoom("King", options);
  }
  if (!lockstep.Until([&] { return client.InRoom(); }, 600, kFrame)) return false;
  {
    const engine::World::Scope scope(world);
    client.LoadLevel(scenes::kKingMode);
  }
  // The active scene alone is not enough: the player's car must exist as well before the phone
  // counts as having arrived.
  return lockstep.Until(
      [&] {
        return world.Scenes().ActiveSceneName() == scenes::kKingMode &&
               engine::vehicle::VehicleManager::ActivePlayerVehicle(world) != nullptr;
      },
      600, kFrame);
}

// A whole King match of five phones, from the master's scheduled start to the winner's screen:
// the countdown, then four cars driven off the arena until each has lost its three lives.
void BM_KingMatchFivePlayers(benchmark::State& state) {
  double gameSeconds = 0;
  double realSeconds = 0;
  for (auto _ : state) {
    // Everything is built anew for each iteration, so no match inherits a room or a player from
    // the one before. The services are declared before the phones and are therefore destroyed
    // after the worlds that use them.
    services::LocalRoomService rooms{services::LocalRoomService::Options{}};
    services::LocalBackendService::Options backendOptions;
    backendOptions.passwordHashing = services::PasswordHashLimits::Minimum();
    services::LocalBackendService backend(backendOptions);
    services::Lockstep lockstep(rooms);
    std::vector<std::unique_ptr<KingPhone>> phones;
    for (int number = 1; number <= kPlayers; ++number) {
      phones.push_back(StartPhone(rooms, backend, number));
      lockstep.Add(*phones.back()->world);
    }
    // Numbers 1 to 4 enter here, one after another, as phones[0] to phones[3]. The first to arrive
    // creates the room, which makes phones.front() the master.
    for (int number = 1; number < kPlayers; ++number) {
      if (!EnterKing(lockstep, *phones[static_cast<std::size_t>(number - 1)])) {
        // SkipWithError doesn't leave the loop by itself, so the return has to follow it.
        state.SkipWithError("a player never reached the arena");
        return;
      }
    }
    engine::World& master = *phones.front()->world;
    engine::World& last = *phones.back()->world;
    // The fifth player comes in; the clock starts with the master's schedule.
    services::RoomClient& lastClient = services::RoomClient::Of(last);
    {
      const engine::World::Scope scope(last);
      lastClient.ConnectUsingSettings();
    }
    lockstep.Until([&] { return lastClient.State() == services::ClientState::ConnectedToMasterServer; }, 600, kFrame);
    {
      const engine::World::Scope scope(last);
      lastClient.JoinRoom("King");
    }
    lockstep.Until([&] { return lastClient.InRoom(); }, 600, kFrame);
    {
      const engine::World::Scope scope(last);
      lastClient.LoadLevel(scenes::kKingMode);
    }
    if (!lockstep.Until([&] { return King(master) != nullptr && King(master)->_startServerTs.has_value(); }, 600,
                        kFrame)) {
      state.SkipWithError("the master never scheduled the start");
      return;
    }

    // The measured time starts here, after the start has been scheduled, so building worlds and
    // joining the room don't count.
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    // 60 frames a second for 180 seconds gives 10,800 frames, the cap that ends a match nobody
    // wins.
    const long limit = 60L * 180;
    // One car at a time drives straight off until it is out; one that has come to rest on its side
    // is put over the edge.
    std::size_t driver = 1;
    double still = 0;
    while (!King(master)->_winShown && frames < limit) {
      lockstep.Frame(kFrame);
      ++frames;
      // Frames keep running before the race has begun, and also after the last driver is out,
      // until the master shows the win.
      if (!King(master)->_raceStarted || driver >= phones.size()) continue;
      engine::World& world = *phones[driver]->world;
      auto* car = engine::vehicle::VehicleManager::ActivePlayerVehicle(world);
      if (car == nullptr || !King(world)->IsLocalAlive()) {
        ++driver;
        still = 0;
        continue;
      }
      // The input is given again whenever throttle reads below full, so a car that has lost it
      // after a respawn drives on in the next frame.
      if (car->Inputs().throttle < 1.F) car->HoldInputs({.throttle = 1.F}, 1e9);
      // Counts seconds of unbroken near-standstill: each slow frame adds 1/60, and one frame at
      // speed 1 or more sets it back to 0. Passing 3 takes about 180 slow frames in a row.
      still = car->Speed() < 1.F ? still + kFrame : 0;
      if (still > 3) {
        const engine::World::Scope scope(world);
        car->Body()->SetPosition({0, -4, 40});
        still = 0;
      }
    }
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(real);
    if (!King(master)->_winShown) {
      state.SkipWithError("nobody won within three minutes");
      return;
    }
    gameSeconds += static_cast<double>(frames) * kFrame;
    realSeconds += real;
    // The phones are destroyed before lockstep, being declared after it, so their worlds are taken
    // out of it first.
    for (auto& phone : phones) lockstep.Remove(*phone->world);
  }
  // Averages over the matches: 7,200 frames in two iterations are 120 game seconds, so 60 per
  // match. Had they taken 4 real seconds, the next counter would read 30.
  state.counters["match_seconds"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
  state.counters["x_real_time"] = benchmark::Counter(realSeconds > 0 ? gameSeconds / realSeconds : 0);
}
BENCHMARK(BM_KingMatchFivePlayers)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
