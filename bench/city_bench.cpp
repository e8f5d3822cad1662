#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/content.h"
#include "engine/core/world.h"
#include "engine/render/render_pipeline.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "scenes/city_builder.h"
#include "scenes/offline_mode_scene.h"

namespace {

// A phone with the game installed on a data folder of its own, in the offline city.
class CityPhone {
 public:
  CityPhone() : dataDir_(std::filesystem::temp_directory_path() / ("kestrin_city_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dataDir_);
    engine::WorldOptions options;
    options.dataDir = dataDir_;
    world_ = std::make_unique<engine::World>(options);
    scope_ = std::make_unique<engine::World::Scope>(*world_);
    app::InstallContent(*world_);
    world_->Scenes().LoadScene(scenes::kOfflineMode);
    world_->StepFrames(2);
  }
  ~CityPhone() {
    scope_.reset();
    world_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }
  CityPhone(const CityPhone&) = delete;
  CityPhone& operator=(const CityPhone&) = delete;

  engine::World& World() { return *world_; }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::World::Scope> scope_;
};

// One frame of the offline city with the player's car and 15 more driving up the side streets:
// the city's blocks, lamps, pickups and props, and the minimap drawn as the console reads it.
void BM_FrameOfCity16Cars(benchmark::State& state) {
  CityPhone phone;
  engine::World& world = phone.World();
  std::vector<engine::vehicle::CarController*> cars{engine::vehicle::VehicleManager::ActivePlayerVehicle()};
  for (int i = 0; i < 15; ++i) {
    const glm::vec3 at{-21.F + 3.F * static_cast<float>(i), 0.6F, scenes::kCitySpawnLineZ + 5.F};
    engine::Object* car = world.GetResources().Instantiate("Cars/Cobalt", at, glm::quat(1, 0, 0, 0));
    cars.push_back(car->GetComponent<engine::vehicle::CarController>());
  }
  world.StepFrames(30);
  for (auto* car : cars) {
    car->SetCanControl(true);
    car->SetThrottle(1.F);
  }
  world.StepFrames(30);
  for (auto _ : state) {
    world.Step();
    benchmark::DoNotOptimize(engine::render::RenderPipeline::Of(world).Screen().Width());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOfCity16Cars)->Unit(benchmark::kMillisecond);

// The minimap's top view of the city drawn over a phone's screen once.
void BM_MiniMapTopView(benchmark::State& state) {
  CityPhone phone;
  auto& pipeline = engine::render::RenderPipeline::Of(phone.World());
  for (auto _ : state) benchmark::DoNotOptimize(pipeline.Screen().Width());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MiniMapTopView)->Unit(benchmark::kMillisecond);

}  // namespace
