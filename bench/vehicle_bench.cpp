/*
 * Times one frame of 16 cars at full throttle, with the physics, wheels and controllers built by
 * hand instead of from the game's content. MakeCar assembles each car during scene loading and
 * hands back its controller, which the benchmark keeps for setting throttle and moving cars.
 * Frames run before timing let the cars settle and then gather speed.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"

namespace {

using engine::vehicle::CarController;
using engine::vehicle::WheelPosition;

CarController& MakeCar(engine::World& world, const std::string& name, const glm::vec3& position) {
  engine::Object& car = world.CreateObject(name);
  car.GetTransform().SetPosition(position);
  auto& box = car.AddComponent<engine::physics::BoxCollider>();
  // With its centre at 0.35 and a height of 0.5, the box spans 0.1 to 0.6 above the car's origin,
  // which leaves its underside above the wheel mounts at height 0.
  box.SetSize({1.8f, 0.5f, 4.2f});
  box.SetCenter({0.f, 0.35f, 0.f});
  car.AddComponent<engine::physics::Rigidbody>().SetMass(1500.f);
  auto& controller = car.AddComponent<CarController>();
  const std::pair<WheelPosition, glm::vec3> wheels[] = {
      {WheelPosition::FrontLeft, {-0.8f, 0.f, 1.3f}},
      {WheelPosition::FrontRight, {0.8f, 0.f, 1.3f}},
      {WheelPosition::RearLeft, {-0.8f, 0.f, -1.3f}},
      {WheelPosition::RearRight, {0.8f, 0.f, -1.3f}},
  };
  for (const auto& [where, mount] : wheels) {
    // The holder is a child of the car, so the mount is an offset from the car's origin; the
    // visible model hangs below the holder as a separate object.
    engine::Object& holder = world.CreateObject("Wheel", &car);
    holder.GetTransform().SetLocalPosition(mount);
    auto& wheel = holder.AddComponent<engine::vehicle::Wheel>();
    wheel.SetPosition(where);
    wheel.SetModel(&world.CreateObject("Model", &holder));
  }
  return controller;
}

// One frame of a scene of 16 cars driving at full throttle on a large ground box.
void BM_FrameOf16DrivingCars(benchmark::State& state) {
  engine::World world;
  const engine::World::Scope scope(world);
  std::vector<CarController*> cars;
  world.Scenes().Register("Bench", [&cars](engine::World& w) {
    engine::Object& ground = w.CreateObject("Ground");
    // Half the box's height of 1 below zero puts the ground's surface exactly at y = 0.
    ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<engine::physics::BoxCollider>().SetSize({20000.f, 1.f, 20000.f});
    for (int i = 0; i < 16; ++i) {
      cars.push_back(&MakeCar(w, "Car" + std::to_string(i), {static_cast<float>(i) * 5.f, 0.6f, 0.f}));
    }
  });
  world.Scenes().LoadScene("Bench");
  // The cars are created 0.6 above the ground, so they get 30 frames to drop onto their wheels
  // before throttle is applied.
  world.StepFrames(30);
  for (CarController* car : cars) car->SetThrottle(1.f);
  world.StepFrames(60);
  long frames = 0;
  for (auto _ : state) {
    world.Step();
    // Keep the cars on the ground: back to the start line once they are far out.
    if (++frames % 1024 == 0 && cars.front()->GetTransform().Position().z > 8000.f) {
      // The ground ends at z = 10,000, so the 8,000 limit leaves 2,000 units for the up to 1,024
      // frames between checks. Every car moves back by the same amount, which keeps their spacing,
      // and the clock is stopped meanwhile.
      state.PauseTiming();
      for (CarController* car : cars) {
        glm::vec3 position = car->GetTransform().Position();
        position.z -= 8000.f;
        car->Body()->SetPosition(position);
      }
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_FrameOf16DrivingCars);

}  // namespace
