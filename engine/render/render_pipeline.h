#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/scene_image.h"
#include "engine/render/top_view.h"
#include "engine/core/world_service.h"

namespace engine {
class World;
}

namespace engine::render {

class Camera;
class FrameRenderer;
class FullScreenPass;
class RenderPipelineAsset;
class TopView;

// One world's render pipeline. After every frame's late update every pass hears of the frame,
// cameras or not; then each enabled camera, in order of depth, draws its image at the screen's
// resolution times the render scale: a base camera draws the scene image, then the passes of its
// renderer that take the frame run in order. A frame that no pass takes is not drawn until
// someone looks at the screen.
class RenderPipeline : public WorldService<RenderPipeline> {
 public:
  RenderPipeline();
  ~RenderPipeline();

  // What quality levels without an asset of their own use; none by default.
  [[nodiscard]] const std::shared_ptr<RenderPipelineAsset>& DefaultAsset() const { return defaultAsset_; }
  void SetDefaultAsset(std::shared_ptr<RenderPipelineAsset> asset) { defaultAsset_ = std::move(asset); }
  // The current quality level's asset, else the default one; null with neither (full scale, no HDR
  // limit).
  [[nodiscard]] std::shared_ptr<RenderPipelineAsset> AssetInUse() const;

  // Index 0, made on first use.
  FrameRenderer& DefaultRenderer();
  FrameRenderer& AddRenderer(std::string name);
  [[nodiscard]] int RendererCount() const { return static_cast<int>(renderers_.size()); }
  // Null for an index outside the list.
  [[nodiscard]] FrameRenderer* RendererAt(int index) const;
  // The one its camera data names; the default one without camera data or for an index outside
  // the list.
  FrameRenderer& RendererFor(const Camera& camera);

  // The size of the cameras' colour image at the current render scale.
  [[nodiscard]] glm::ivec2 TargetSize() const;
  // The screen after the last frame; black when no camera drew in it.
  const FrameBuffer& Screen();
  // Frames in which at least one camera drew.
  [[nodiscard]] long DrawnFrames() const { return drawnFrames_; }

  // Cameras join while enabled.
  void AddCamera(Camera& camera);
  void RemoveCamera(const Camera& camera);
  // Top views join while enabled; they draw over the screen whenever it is read.
  void AddTopView(TopView& view);
  void RemoveTopView(const TopView& view);

 private:
  // A frame nobody has looked at yet: its size and what it shows (nothing without a camera).
  struct Undrawn {
    glm::ivec2 size{0};
    std::optional<SceneImage> scene;
  };
  // The scene the screen shows under the top views' pictures and where they drew on it: the next
  // frame of the same scene at the same size need only paint those parts again.
  struct Standing {
    SceneImage scene;
    std::vector<TopView::ScreenArea> covered;
  };
  struct CameraJob {
    bool isBaseCamera = true;
    std::vector<Ref<FullScreenPass>> passes;
  };

  friend class WorldService<RenderPipeline>;
  void OnAttach(World& world);
  void Render();
  void DrawUndrawn();
  void RunPass(FullScreenPass& pass);

  std::shared_ptr<RenderPipelineAsset> defaultAsset_;
  std::vector<std::unique_ptr<FrameRenderer>> renderers_;
  std::vector<Ref<Camera>> cameras_;  // in the order they were enabled
  std::vector<Ref<TopView>> topViews_;
  FrameBuffer screen_;
  FrameBuffer scratch_;
  std::optional<Undrawn> undrawn_;
  std::optional<Standing> standing_;
  long drawnFrames_ = 0;
};

}  // namespace engine::render
