#include <benchmark/benchmark.h>

#include "engine/render/blit.h"
#include "engine/render/frame_buffer.h"
#include "game/vehicle/radial_blur_feature.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

engine::render::FrameBuffer Picture() {
  engine::render::FrameBuffer image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    image.FillRow(y, y < kHeight / 2 ? engine::Color{0.3f, 0.3f, 0.3f, 1} : engine::Color{0.5f, 0.7f, 1, 1});
  }
  return image;
}

// The boost's blur pass on one 1280x720 frame at the phone's 6 samples, through its material and
// back into the frame, as the pipeline runs it.
void BM_RadialBlurPass1280x720(benchmark::State& state) {
  const engine::render::FrameBuffer source = Picture();
  engine::render::FrameBuffer target = source;
  game::RadialBlurFeature::Pass pass;
  pass.mat = game::RadialBlurFeature::MakeBlurMaterial();
  pass.amount = 0.6f;
  pass.samples = 6;
  pass.OnCameraSetup(kWidth, kHeight);
  for (auto _ : state) {
    pass.Execute(source, target, true);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RadialBlurPass1280x720)->Unit(benchmark::kMillisecond);

// What any pass costs at least: one plain copy of the frame.
void BM_PlainCopy1280x720(benchmark::State& state) {
  const engine::render::FrameBuffer source = Picture();
  engine::render::FrameBuffer target(kWidth, kHeight);
  for (auto _ : state) {
    engine::render::Blit(source, target);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainCopy1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
