/*
 * Times repeated loads of the garage scene in one world, each together with the two frames after
 * it. Content, room service, stored profile and the pass through the start scene are prepared
 * once, before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/content.h"
#include "engine/core/world.h"
#include "scenes/main_scene.h"
#include "scenes/start_scene.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"
#include "services/storage/storage.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Loading the garage of a registered player: its 51 cars, the carousel, tuning mode and the
// menus built, and the first frame with the car on show run.
void BM_LoadGarageScene(benchmark::State& state) {
  // The clock's tick count goes into the folder name, so repeated runs don't pick up each other's
  // saves.
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() /
      ("kestrin_garage_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(dataDir);
  // Declared outside the inner block so that it outlives the world whose client is installed on
  // it; the block also ends the world before its folder is deleted.
  services::LocalRoomService service{services::LocalRoomService::Options{}};
  {
    engine::WorldOptions options;
    options.dataDir = dataDir;
    engine::World world(options);
    const engine::World::Scope scope(world);
    app::InstallContent(world);
    services::RoomClient::Install(world, service);
    auto& prefs = services::Storage::Of(world).Prefs();
    prefs.SetString("username", "Bench");
    prefs.SetString("country", "US");
    prefs.SetString("language", "EN");
    world.Scenes().LoadScene(scenes::kStart);
    world.Step(kFrame);
    for (auto _ : state) {
      world.Scenes().LoadScene(scenes::kMain);
      world.Step(kFrame);
      world.Step(kFrame);
    }
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_LoadGarageScene)->Unit(benchmark::kMillisecond);

}  // namespace
