#include "game/vehicle/radial_blur_feature.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>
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

// Four RGBA pixels as one SIMD value, read and written at any pixel boundary.
using Pixels4 = float __attribute__((vector_size(64), may_alias, aligned(4)));
constexpr int kFloatsPerPixel = 4;
static_assert(sizeof(engine::Color) == kFloatsPerPixel * sizeof(float));
// Pixels side by side whose samples share one column offset, taken at the block's middle: each
// sample of a block is then one contiguous read. Within a block the offset drifts by at most
// kBlock / 2 × kReach, under half a pixel, so a sample lands at most one column from where a
// pixel of its own would put it.
constexpr int kBlock = 8;
constexpr int kFloatsPerVector = 4 * kFloatsPerPixel;
constexpr int kFloatsPerBlock = kBlock * kFloatsPerPixel;
constexpr int kVectorsPerBlock = kFloatsPerBlock / kFloatsPerVector;

// Wider registers where the processor has them, chosen once when the program loads.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTRIN_BLUR_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define KESTRIN_BLUR_KERNEL
#endif

const Pixels4& Read4(const float* at) { return *reinterpret_cast<const Pixels4*>(at); }

// What one output row reads: the source row of each sample, and for each block the column its
// samples start at. `ahead` is the source row the next output row reads first; touching it now
// brings it in from memory while this row is summed.
struct RowReads {
  const float* const* rows;
  const int* firsts;
  const int* starts;
  int blocks;
  const float* ahead;
};

// The phone's six samples, summed as a tree so the adds need not wait for one another.
KESTRIN_BLUR_KERNEL void BlurBlocksOfSix(float* __restrict row, RowReads reads, float weight) {
  const Pixels4 weights = Pixels4{} + weight;
  for (int b = 0; b < reads.blocks; ++b) {
    const int x = reads.starts[b] * kFloatsPerPixel;
    const int* first = reads.firsts + static_cast<std::ptrdiff_t>(b) * 6;
    __builtin_prefetch(reads.ahead + x, 0, 3);
    __builtin_prefetch(reads.ahead + x + kFloatsPerBlock / 2, 0, 3);
    const float* p0 = reads.rows[0] + first[0] * kFloatsPerPixel;
    const float* p1 = reads.rows[1] + first[1] * kFloatsPerPixel;
    const float* p2 = reads.rows[2] + first[2] * kFloatsPerPixel;
    const float* p3 = reads.rows[3] + first[3] * kFloatsPerPixel;
    const float* p4 = reads.rows[4] + first[4] * kFloatsPerPixel;
    const float* p5 = reads.rows[5] + first[5] * kFloatsPerPixel;
    for (int v = 0; v < kVectorsPerBlock; ++v) {
      const int k = v * kFloatsPerVector;
      const Pixels4 sum = ((Read4(p0 + k) + Read4(p1 + k)) + (Read4(p2 + k) + Read4(p3 + k))) + (Read4(p4 + k) + Read4(p5 + k));
      *reinterpret_cast<Pixels4*>(row + x + k) = sum * weights;
    }
  }
}

// Any other number of samples.
KESTRIN_BLUR_KERNEL void BlurBlocks(float* __restrict row, RowReads reads, int count, float weight) {
  const Pixels4 weights = Pixels4{} + weight;
  for (int b = 0; b < reads.blocks; ++b) {
    const int x = reads.starts[b] * kFloatsPerPixel;
    const int* first = reads.firsts + static_cast<std::ptrdiff_t>(b) * count;
    __builtin_prefetch(reads.ahead + x, 0, 3);
    __builtin_prefetch(reads.ahead + x + kFloatsPerBlock / 2, 0, 3);
    Pixels4 sums[kVectorsPerBlock] = {};
    for (int i = 0; i < count; ++i) {
      const float* p = reads.rows[i] + first[i] * kFloatsPerPixel;
      for (int v = 0; v < kVectorsPerBlock; ++v) sums[v] += Read4(p + v * kFloatsPerVector);
    }
    for (int v = 0; v < kVectorsPerBlock; ++v) *reinterpret_cast<Pixels4*>(row + x + v * kFloatsPerVector) = sums[v] * weights;
  }
}

// Every pixel works out its own samples.
void BlurRowPixelByPixel(engine::Color* row, const engine::Color* const* rows, const std::vector<float>& scale, float cx,
                         int width) {
  const float weight = 1.f / static_cast<float>(scale.size());
  for (int x = 0; x < width; ++x) {
    engine::Color sum(0.f);
    for (std::size_t i = 0; i < scale.size(); ++i) {
      const float sx = cx + (static_cast<float>(x) + 0.5f - cx) * scale[i];
      sum += rows[i][std::clamp(static_cast<int>(std::floor(sx)), 0, width - 1)];
    }
    row[x] = sum * weight;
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
  const auto count = static_cast<std::size_t>(samples);
  std::vector<float> scale(count);
  for (std::size_t i = 0; i < count; ++i) {
    scale[i] = samples > 1 ? 1.f - amount * kReach * static_cast<float>(i) / static_cast<float>(samples - 1) : 1.f;
  }
  const auto sourceRow = [&](int y, std::size_t i) {
    const float sy = cy + (static_cast<float>(y) + 0.5f - cy) * scale[i];
    return std::clamp(static_cast<int>(std::floor(sy)), 0, height - 1);
  };
  const std::span<const engine::Color> in = source.Pixels();
  const std::span<engine::Color> out = target.Pixels();
  std::vector<const engine::Color*> rows(count);
  const auto at = [width](auto pixels, int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; };

  // Blocks every kBlock pixels; a width that is not a multiple ends with one block flush with the
  // right edge, over part of the one before. A sample's offset depends only on the column, so
  // every row reuses the table, and every sample of a row reads a single source row.
  const int blocks = (width + kBlock - 1) / kBlock;
  std::vector<int> starts(static_cast<std::size_t>(blocks));
  std::vector<int> firsts(static_cast<std::size_t>(blocks) * count);
  bool blocksFit = width >= kBlock;
  for (int b = 0; b < blocks && blocksFit; ++b) {
    const int start = std::min(b * kBlock, width - kBlock);
    starts[static_cast<std::size_t>(b)] = start;
    const float middle = static_cast<float>(start) + kBlock / 2.f;
    for (std::size_t i = 0; i < count; ++i) {
      const int first = start + static_cast<int>(std::floor((cx - middle) * (1.f - scale[i]) + 0.5f));
      blocksFit = blocksFit && first >= 0 && first <= width - kBlock;
      firsts[static_cast<std::size_t>(b) * count + i] = first;
    }
  }
  // An image narrower than a block, or a centre so near an edge (or past it) that samples leave
  // the image: pixel by pixel, each sample held at the edge.
  if (!blocksFit) {
    for (int y = 0; y < height; ++y) {
      for (std::size_t i = 0; i < count; ++i) rows[i] = at(in, sourceRow(y, i));
      BlurRowPixelByPixel(at(out, y), rows.data(), scale, cx, width);
    }
    return;
  }

  // The source row an output row reads that no row before it did: above the centre its own,
  // below it the one its farthest sample reaches.
  const auto newestRow = [&](int y) { return static_cast<float>(y) + 0.5f >= cy ? sourceRow(y, 0) : sourceRow(y, count - 1); };
  const float weight = 1.f / static_cast<float>(samples);
  std::vector<const float*> reads(count);
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < count; ++i) reads[i] = reinterpret_cast<const float*>(at(in, sourceRow(y, i)));
    const RowReads row{reads.data(), firsts.data(), starts.data(), blocks,
                       reinterpret_cast<const float*>(at(in, newestRow(std::min(y + 1, height - 1))))};
    auto* const written = reinterpret_cast<float*>(at(out, y));
    if (samples == 6) {
      BlurBlocksOfSix(written, row, weight);
    } else {
      BlurBlocks(written, row, samples, weight);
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

void RadialBlurFeature::BeginFrame(engine::World& world) {
  if (settings.material != nullptr && InGarage(world) && runtimeAmount > kLeastAmount) runtimeAmount = 0.f;
}

bool RadialBlurFeature::AddToFrame(const engine::render::CameraFrame& frame) {
  if (settings.material == nullptr) return false;
  engine::World& world = frame.camera.GetWorld();
  if (InGarage(world)) return false;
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
