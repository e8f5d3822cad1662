/*
 * Turns each frame into an image for one world, doing as little drawing as it can. Render collects
 * the active cameras and asks their renderers' passes whether they take the frame. When a pass
 * does, the scene and passes are drawn at once into screen_, with scratch_ as the second buffer.
 * Otherwise only the size and scene colours are kept in undrawn_, and Screen paints them when it
 * is called. Top views are drawn on every call of Screen, and standing_ remembers the scene under
 * them so that a later frame can repair just the covered parts.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/full_screen_pass.h"
#include "engine/render/top_view.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/render_settings.h"

namespace engine::render {

// Defaulted here, where FrameRenderer is a complete type; the header only declares it, and the
// unique_ptr list needs the full type to destroy its elements.
RenderPipeline::RenderPipeline() = default;
RenderPipeline::~RenderPipeline() = default;

void RenderPipeline::OnAttach(World& /*world*/) {
  AddFrameHook(FramePhase::Render, [this] { Render(); });
}

std::shared_ptr<RenderPipelineAsset> RenderPipeline::AssetInUse() const {
  auto levelAsset = QualitySettings::Of(GetWorld()).RenderPipeline();
  return levelAsset != nullptr ? levelAsset : defaultAsset_;
}

FrameRenderer& RenderPipeline::DefaultRenderer() {
  if (renderers_.empty()) renderers_.push_back(std::make_unique<FrameRenderer>("Default Renderer"));
  return *renderers_.front();
}

FrameRenderer& RenderPipeline::AddRenderer(std::string name) {
  // Makes sure index 0 is taken by the default renderer, so the first renderer added here gets
  // index 1.
  DefaultRenderer();
  return *renderers_.emplace_back(std::make_unique<FrameRenderer>(std::move(name)));
}

FrameRenderer* RenderPipeline::RendererAt(int index) const {
  if (index < 0 || index >= RendererCount()) return nullptr;
  return renderers_[static_cast<std::size_t>(index)].get();
}

FrameRenderer& RenderPipeline::RendererFor(const Camera& camera) {
  const auto* data = camera.GetObject().GetComponent<CameraData>();
  FrameRenderer* chosen = data != nullptr ? RendererAt(data->RendererIndex()) : nullptr;
  return chosen != nullptr ? *chosen : DefaultRenderer();
}

glm::ivec2 RenderPipeline::TargetSize() const {
  const auto asset = AssetInUse();
  const float scale = asset != nullptr ? asset->RenderScale() : 1.f;
  const DeviceProfile& device = GetWorld().Device();
  const auto scaled = [scale](int pixels) {
    // Raised to at least 1 before and after scaling: 1080 pixels at scale 0.5 give 540, while 4
    // pixels at 0.1 round to 0 and become 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(pixels, 1)) * scale)));
  };
  return {scaled(device.screenWidth), scaled(device.screenHeight)};
}

void RenderPipeline::DrawUndrawn() {
  // Copied out because the reset on the next line destroys the stored frame.
  const Undrawn frame = *undrawn_;
  undrawn_.reset();
  const bool sameSize = screen_.Width() == frame.size.x && screen_.Height() == frame.size.y;
  if (!frame.scene.has_value()) {
    screen_.Resize(frame.size.x, frame.size.y);
    standing_.reset();
    return;
  }
  if (sameSize && standing_.has_value() && standing_->scene == *frame.scene) {
    // A top view paints every pixel of its area, so where one draws again nothing need be painted.
    std::vector<TopView::ScreenArea> drawnAgain;
    for (const Ref<TopView>& view : topViews_) {
      if (view && view->IsActiveAndEnabled()) drawnAgain.push_back(view->AreaOn(screen_.Width(), screen_.Height()));
    }
    for (const TopView::ScreenArea& area : standing_->covered) {
      // Only an identical area counts as drawn again; one that merely overlaps is repainted.
      if (std::find(drawnAgain.begin(), drawnAgain.end(), area) != drawnAgain.end()) continue;
      // Areas count rows from the top and DrawPart from the bottom, so the two edges swap: at
      // height 100, top 10 and bottom 30 become rows 70 to 90.
      frame.scene->DrawPart(screen_, area.left, area.right, screen_.Height() - area.bottom, screen_.Height() - area.top);
    }
    standing_->covered.clear();
    return;
  }
  // The scene covers every pixel: an image of the right size needs no clearing first.
  if (!sameSize) screen_.Resize(frame.size.x, frame.size.y);
  frame.scene->Draw(screen_);
  standing_ = Standing{*frame.scene, {}};
}

const FrameBuffer& RenderPipeline::Screen() {
  if (undrawn_.has_value()) DrawUndrawn();
  if (!screen_.Empty()) {
    for (const Ref<TopView>& view : topViews_) {
      if (!view || !view->IsActiveAndEnabled()) continue;
      view->Draw(screen_);
      if (!standing_.has_value()) continue;
      const TopView::ScreenArea area = view->AreaOn(screen_.Width(), screen_.Height());
      // Repeated reads of the same frame would otherwise list the same area again each time.
      if (std::find(standing_->covered.begin(), standing_->covered.end(), area) == standing_->covered.end()) {
        standing_->covered.push_back(area);
      }
    }
  }
  return screen_;
}

void RenderPipeline::AddTopView(TopView& view) { topViews_.emplace_back(view); }

void RenderPipeline::RemoveTopView(const TopView& view) {
  // Also drops references whose view no longer exists.
  std::erase_if(topViews_, [&](const Ref<TopView>& held) { return !held || held.Get() == &view; });
}

void RenderPipeline::AddCamera(Camera& camera) { cameras_.emplace_back(camera); }

void RenderPipeline::RemoveCamera(const Camera& camera) {
  std::erase_if(cameras_, [&](const Ref<Camera>& held) { return !held || held.Get() == &camera; });
}

void RenderPipeline::Render() {
  for (const auto& renderer : renderers_) {
    for (FullScreenPass* pass : renderer->Passes()) pass->BeginFrame(GetWorld());
  }
  std::vector<Camera*> cameras;
  for (const Ref<Camera>& camera : cameras_) {
    if (camera && camera->IsActiveAndEnabled()) cameras.push_back(camera.Get());
  }
  // Stable, so cameras of equal depth keep the order in which they were enabled.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  const glm::ivec2 size = TargetSize();
  if (cameras.empty()) {
    // Replaces a frame nobody read, so after several unread frames only the last is ever painted.
    undrawn_ = Undrawn{size, std::nullopt};
    return;
  }
  ++drawnFrames_;

  const SceneImage scene = SceneImage::From(RenderSettings::Of(GetWorld()));
  const auto asset = AssetInUse();
  std::vector<CameraJob> jobs;
  bool anyPass = false;
  for (Camera* camera : cameras) {
    const auto* data = camera->GetObject().GetComponent<CameraData>();
    FrameRenderer& renderer = RendererFor(*camera);
    const CameraFrame frame{
        .camera = *camera,
        .renderer = renderer,
        .isBaseCamera = data == nullptr || data->RenderType() == CameraRenderType::Base,
        .postProcessing = data != nullptr && data->RenderPostProcessing(),
        .hdr = camera->AllowHDR() && (asset == nullptr || asset->SupportsHDR()),
        .width = size.x,
        .height = size.y,
    };
    CameraJob& job = jobs.emplace_back(CameraJob{frame.isBaseCamera, {}});
    for (FullScreenPass* pass : renderer.Passes()) {
      // A disabled pass is not asked at all. Every camera's passes are asked before anything is
      // drawn, since one taker means the whole frame must be drawn now.
      if (pass->Enabled() && pass->AddToFrame(frame)) job.passes.emplace_back(pass);
    }
    anyPass = anyPass || !job.passes.empty();
  }
  if (!anyPass) {
    undrawn_ = Undrawn{size, scene};
    return;
  }

  undrawn_.reset();
  // Passes may change any pixel, so the screen no longer shows a plain scene that could be
  // repaired in parts.
  standing_.reset();
  // The first camera's scene covers every pixel when it is a base one.
  if (!jobs.front().isBaseCamera || screen_.Width() != size.x || screen_.Height() != size.y) screen_.Resize(size.x, size.y);
  for (const CameraJob& job : jobs) {
    if (job.isBaseCamera) scene.Draw(screen_);
    for (const Ref<FullScreenPass>& pass : job.passes) {
      if (pass) RunPass(*pass);
    }
  }
}

void RenderPipeline::RunPass(FullScreenPass& pass) {
  // The target starts as a copy of the source, so pixels the pass leaves alone keep their image.
  scratch_ = screen_;
  pass.Execute(screen_, scratch_);
  if (scratch_.Width() != screen_.Width() || scratch_.Height() != screen_.Height()) {
    LogError(fmt::format("Pass \"{}\" changed the image size to {}x{}; its image is dropped", pass.Name(),
                         scratch_.Width(), scratch_.Height()));
    return;
  }
  // The result becomes the source of the next pass. After a dropped image this is skipped, and the
  // next pass works on the image from before the failed one.
  std::swap(screen_, scratch_);
}

}  // namespace engine::render
