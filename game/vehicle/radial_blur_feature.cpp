#include "game/vehicle/radial_blur_feature.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/blit.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"
#include "game/core/quality_manager.h"
#include "game/core/settings.h"
#include "services/storage/storage.h"

namespace game {

namespace {

constexpr float kLeastAmount = 0.001f;
constexpr int kFewestSamples = 2;
constexpr int kMostSamples = 24;
// At full strength the farthest sample lies this share of the way from the pixel to the centre: a
// streak of speed, not a zoom. It also keeps every sample of a row within a few source rows of
// the others, so a frame is read from memory about once.
constexpr float kReach = 0.1f;

bool InGarage(engine::World& world) { return world.Scenes().ActiveSceneName().find("Main") != std::string::npos; }

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// One pixel as a single SIMD value: four floats added in one instruction.
using Pixel4 = float __attribute__((vector_size(16)));
static_assert(sizeof(engine::Color) == sizeof(Pixel4));

// One output row. The sum stays in a register over the samples; the row is written once.
void BlurRow(Pixel4* __restrict row, const Pixel4* const* reads, const int* columns, int width, int count,
             Pixel4 weights) {
  for (int x = 0; x < width; ++x) {
    Pixel4 sum = {0, 0, 0, 0};
    const int* column = columns + static_cast<std::ptrdiff_t>(x) * count;
    for (int i = 0; i < count; ++i) sum += reads[i][column[i]];
    row[x] = sum * weights;
  }
}

// The phone's six samples, summed as a tree so the adds need not wait for one another.
void BlurRowOfSix(Pixel4* __restrict row, const Pixel4* const* reads, const int* columns, int width, Pixel4 weights) {
  const Pixel4* r0 = reads[0];
  const Pixel4* r1 = reads[1];
  const Pixel4* r2 = reads[2];
  const Pixel4* r3 = reads[3];
  const Pixel4* r4 = reads[4];
  const Pixel4* r5 = reads[5];
  for (int x = 0; x < width; ++x) {
    const int* c = columns + static_cast<std::ptrdiff_t>(x) * 6;
    row[x] = ((r0[c[0]] + r1[c[1]]) + (r2[c[2]] + r3[c[3]]) + (r4[c[4]] + r5[c[5]])) * weights;
  }
}

}  // namespace

void RadialBlur(const engine::render::FrameBuffer& source, engine::render::FrameBuffer& target, const glm::vec2& center,
                float amount, int samples) {
  const int width = source.Width();
  const int height = source.Height();
  if (target.Width() != width || target.Height() != height) target.Resize(width, height);
  if (width == 0 || height == 0) return;
  samples = std::clamp(samples, 1, kMostSamples);
  amount = std::clamp(amount, 0.f, 1.f);
  const float cx = center.x * static_cast<float>(width);
  const float cy = center.y * static_cast<float>(height);
  std::vector<float> scale(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    scale[static_cast<std::size_t>(i)] = samples > 1 ? 1.f - amount * kReach * static_cast<float>(i) / static_cast<float>(samples - 1) : 1.f;
  }
  // A sample's column depends only on the pixel's column, so every row reuses one table per
  // sample, and every sample of a row reads a single source row.
  std::vector<int> columns(static_cast<std::size_t>(samples) * static_cast<std::size_t>(width));
  for (int i = 0; i < samples; ++i) {
    for (int x = 0; x < width; ++x) {
      const float sx = cx + (static_cast<float>(x) + 0.5f - cx) * scale[static_cast<std::size_t>(i)];
      columns[static_cast<std::size_t>(x * samples + i)] = std::clamp(static_cast<int>(std::floor(sx)), 0, width - 1);
    }
  }
  const auto* const in = reinterpret_cast<const Pixel4*>(source.Pixels().data());
  auto* const out = reinterpret_cast<Pixel4*>(target.Pixels().data());
  const float weight = 1.f / static_cast<float>(samples);
  const Pixel4 weights = {weight, weight, weight, weight};
  std::vector<const Pixel4*> reads(static_cast<std::size_t>(samples));
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < samples; ++i) {
      const float sy = cy + (static_cast<float>(y) + 0.5f - cy) * scale[static_cast<std::size_t>(i)];
      const int from = std::clamp(static_cast<int>(std::floor(sy)), 0, height - 1);
      reads[static_cast<std::size_t>(i)] = in + static_cast<std::ptrdiff_t>(from) * width;
    }
    Pixel4* row = out + static_cast<std::ptrdiff_t>(y) * width;
    if (samples == 6) {
      BlurRowOfSix(row, reads.data(), columns.data(), width, weights);
    } else {
      BlurRow(row, reads.data(), columns.data(), width, samples, weights);
    }
  }
}

// ---- Pass ----------------------------------------------------------------------------------------

void RadialBlurFeature::Pass::OnCameraSetup(int width, int height) {
  if (width < 1 || height < 1) return;
  if (allocated_ && _tmp.Width() == width && _tmp.Height() == height) return;
  _tmp.Resize(width, height);
  allocated_ = true;
}

void RadialBlurFeature::Pass::Execute(const engine::render::FrameBuffer& source, engine::render::FrameBuffer& target,
                                      bool isBaseCamera) {
  if (mat == nullptr || amount <= kLeastAmount || samples < kFewestSamples || !isBaseCamera || !allocated_) return;
  mat->SetFloat(kAmountProperty, amount);
  mat->SetFloat(kSamplesProperty, static_cast<float>(samples));
  mat->SetVector(kCenterProperty, {center.x, center.y, 0.f, 0.f});
  if (!engine::render::Blit(source, _tmp, *mat, 0)) return;
  // Handing the blurred image back: the two images swap, so the temporary one keeps its size and
  // nothing is copied.
  std::swap(_tmp, target);
}

void RadialBlurFeature::Pass::Dispose() {
  _tmp = engine::render::FrameBuffer();
  allocated_ = false;
}

// ---- Feature -------------------------------------------------------------------------------------

RadialBlurFeature::RadialBlurFeature() : FullScreenPass("RadialBlur") {}

std::shared_ptr<engine::render::Material> RadialBlurFeature::MakeBlurMaterial() {
  auto shader = std::make_shared<engine::render::Shader>(
      "Hidden/RadialBlur",
      std::vector<engine::render::Shader::Pass>{[](const engine::render::Material& material,
                                                   const engine::render::FrameBuffer& source,
                                                   engine::render::FrameBuffer& target) {
        const glm::vec4 center = material.GetVector(kCenterProperty);
        RadialBlur(source, target, {center.x, center.y}, material.GetFloat(kAmountProperty),
                   static_cast<int>(std::lround(material.GetFloat(kSamplesProperty))));
      }});
  return std::make_shared<engine::render::Material>("RadialBlur", std::move(shader));
}

RadialBlurFeature* RadialBlurFeature::Find(engine::World& world) {
  return engine::render::RenderPipeline::Of(world).DefaultRenderer().FindPass<RadialBlurFeature>();
}

RadialBlurFeature& RadialBlurFeature::Install(engine::World& world) {
  if (RadialBlurFeature* installed = Find(world)) return *installed;
  auto& feature = engine::render::RenderPipeline::Of(world).DefaultRenderer().AddPass<RadialBlurFeature>();
  feature.settings.material = MakeBlurMaterial();
  feature.Create(world);
  return feature;
}

void RadialBlurFeature::SetAmount(float v) { runtimeAmount = std::clamp(v, 0.f, 1.f); }

void RadialBlurFeature::SetSamples(int s) { runtimeSamples = std::clamp(s, kFewestSamples, kMostSamples); }

bool RadialBlurFeature::IsLowQuality(engine::World& world) {
  if (const game::Settings* settings = game::Settings::Instance(); settings != nullptr && &settings->GetWorld() == &world) {
    return settings->Data.Quality == QualityTypes::Low;
  }
  if (services::Storage::IsInstalled(world)) {
    const auto& prefs = services::Storage::Of(world).Prefs();
    const std::string key(QualityManager::PREF_QUALITY_ENUM);
    if (prefs.HasKey(key)) return prefs.GetInt(key) == 0;
  }
  const auto& quality = engine::render::QualitySettings::Of(world);
  if (quality.Count() > 0) return EqualsIgnoringCase(quality.CurrentName(), "Low");
  return false;
}

void RadialBlurFeature::Create(engine::World& world) {
  SetEvent(settings.evt);
  if (InGarage(world)) runtimeAmount = 0.f;
}

void RadialBlurFeature::Dispose(bool /*disposing*/) { _pass.Dispose(); }

bool RadialBlurFeature::AddToFrame(const engine::render::CameraFrame& frame) {
  if (settings.material == nullptr) return false;
  engine::World& world = frame.camera.GetWorld();
  if (InGarage(world)) {
    if (runtimeAmount > kLeastAmount) runtimeAmount = 0.f;
    return false;
  }
  if (disableOnLowQuality && IsLowQuality(world)) return false;
  // Overlay cameras draw over the blurred image and are never blurred themselves.
  if (!frame.isBaseCamera) return false;
  float strength = 0.f;
  int count = 0;
  if (runtimeSamples != 0) {
    strength = runtimeAmount;
    count = runtimeSamples;
  } else {
    // The authored values, never what an earlier frame drew: that would bring a stale blur back.
    strength = runtimeAmount != 0.f ? runtimeAmount : settings.amount;
    count = settings.samples;
  }
  if (!(strength > kLeastAmount) || count < kFewestSamples) return false;
  _pass.mat = settings.material;
  strength = std::clamp(strength, 0.f, 1.f);
  count = std::clamp(count, kFewestSamples, kMostSamples);
  if (world.Device().isMobilePlatform && mobileSamplesCap > 0 && mobileSamplesCap < count) count = mobileSamplesCap;
  _pass.amount = strength;
  _pass.samples = count;
  _pass.center = settings.center;
  _pass.OnCameraSetup(frame.width, frame.height);
  return true;
}

void RadialBlurFeature::Execute(const engine::render::FrameBuffer& source, engine::render::FrameBuffer& target) {
  _pass.Execute(source, target, true);
}

}  // namespace game
