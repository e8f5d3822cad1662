#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/render/frame_buffer.h"
#include "engine/render/full_screen_pass.h"

namespace engine {
class World;
namespace render {
class Material;
}
}  // namespace engine

namespace game {

// The boost's full-screen radial blur, on the camera's colour image after post-processing. The
// drivers (the boost buttons) set `runtimeAmount` and `runtimeSamples`; the authored `settings`
// stand in while no sample count is set. Never drawn in the garage, nor at low quality.
class RadialBlurFeature : public engine::render::FullScreenPass {
 public:
  struct Settings {
    engine::render::RenderPassEvent evt = engine::render::RenderPassEvent::AfterPostProcessing;
    std::shared_ptr<engine::render::Material> material;
    float amount = 0.f;
    int samples = 12;
    glm::vec2 center{0.5f, 0.5f};
    bool debugLogs = true;
  };

  // What one camera's frame draws with, and the image it blurs into before handing it back.
  class Pass {
   public:
    std::shared_ptr<engine::render::Material> mat;
    glm::vec2 center{0.5f, 0.5f};
    float amount = 0.f;
    int samples = 0;

    // (Re)allocates the temporary image when the camera's size changed.
    void OnCameraSetup(int width, int height);
    void OnCameraCleanup() {}
    void Execute(const engine::render::FrameBuffer& source, engine::render::FrameBuffer& target, bool isBaseCamera);
    void Dispose();
    [[nodiscard]] const engine::render::FrameBuffer* Tmp() const { return allocated_ ? &_tmp : nullptr; }

   private:
    engine::render::FrameBuffer _tmp;  // "_RadialBlurTmp"
    bool allocated_ = false;
  };

  // The shader's material property names.
  static constexpr const char* kAmountProperty = "_Amount";
  static constexpr const char* kSamplesProperty = "_Samples";
  static constexpr const char* kCenterProperty = "_Center";

  RadialBlurFeature();

  // The world's feature on its default renderer, added with the blur material the first time.
  static RadialBlurFeature& Install(engine::World& world);
  // The world's feature, none before Install.
  static RadialBlurFeature* Find(engine::World& world);
  // A shader whose pass 0 blurs outward from "_Center" with "_Samples" samples at "_Amount".
  static std::shared_ptr<engine::render::Material> MakeBlurMaterial();

  Settings settings;
  float runtimeAmount = 0.f;
  int runtimeSamples = 0;
  bool disableOnLowQuality = true;
  int mobileSamplesCap = 6;

  void SetAmount(float v);
  void SetSamples(int s);
  void SetCenter(const glm::vec2& c) { settings.center = c; }
  [[nodiscard]] static bool IsLowQuality(engine::World& world);

  void Create(engine::World& world);
  void Dispose(bool disposing);
  [[nodiscard]] const Pass& GetPass() const { return _pass; }

  // The garage's reset runs here, so a scene without a camera still clears a boost left over.
  void BeginFrame(engine::World& world) override;
  bool AddToFrame(const engine::render::CameraFrame& frame) override;
  void Execute(const engine::render::FrameBuffer& source, engine::render::FrameBuffer& target) override;

 private:
  Pass _pass;
};

// The blur itself, pass 0 of the blur material: every pixel averages `samples` points on the line
// from it toward `center`, the farthest a tenth of the way there at `amount` 1, each on its row and
// within a column of its place (pixels side by side share their samples' offsets). Row 0 is the
// bottom.
void RadialBlur(const engine::render::FrameBuffer& source, engine::render::FrameBuffer& target, const glm::vec2& center,
                float amount, int samples);

}  // namespace game
