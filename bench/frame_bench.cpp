/*
 * Times World::Step over 1,000 components whose update is a single addition, so the engine's own
 * cost of reaching them dominates the figure.
 */
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0;

 protected:
  void OnUpdate() override { angle += 1.f; }
};

// One frame of a scene of 1,000 components that each update.
void BM_FrameOf1000UpdatingComponents(benchmark::State& state) {
  engine::World world;
  const engine::World::Scope scope(world);
  world.Scenes().Register("Bench", [](engine::World& w) {
    for (int i = 0; i < 1000; ++i) w.CreateObject("Spinner").AddComponent<Spinner>();
  });
  world.Scenes().LoadScene("Bench");
  // Frames run ahead of the timed loop keep loading and first-frame work out of the figure.
  world.StepFrames(2);
  for (auto _ : state) world.Step();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000UpdatingComponents);

}  // namespace
