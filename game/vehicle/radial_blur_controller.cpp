/*
 * Moves the blur feature's runtimeAmount a step toward a target on each late update, using a frame
 * time that prefers the unscaled clock. The scene check comes first, so a disabled scene fades the
 * blur out whatever the press flag says. Elsewhere the feature must already be known, or be looked
 * up through a camera's renderer, before anything is written.
 */
#include "game/vehicle/radial_blur_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_pipeline.h"
#include "game/vehicle/radial_blur_feature.h"

namespace game {

namespace {
constexpr float kLeastBlur = 0.001f;
// Turns the authored speeds into rates per second: blurSpeedOn 0.2 becomes 12.
constexpr float kPerFrameRates = 60.f;
}  // namespace

float RadialBlurController::SmoothBlurAmount(float current, float target, float speed, float dt) {
  // Exponential easing keeps the pace independent of frame rate. At rate 12 and dt 1/60 the factor
  // is 1 - exp(-0.2), about 0.18 of the remaining gap. Capping dt at 1/30 stops a long frame from
  // jumping.
  const float factor = std::clamp(1.f - std::exp(-std::max(speed, 1.f) * std::min(dt, 1.f / 30.f)), 0.f, 1.f);
  return current + (target - current) * factor;
}

float RadialBlurController::FrameTime() const {
  const engine::Clock& clock = GetWorld().GetClock();
  const double unscaled = clock.UnscaledDeltaTime();
  return static_cast<float>(unscaled != 0 ? unscaled : clock.DeltaTime());
}

void RadialBlurController::OnCreate() { isInitialized = static_cast<bool>(radialBlur); }

bool RadialBlurController::IsSceneDisabled() const {
  const std::string& scene = GetWorld().Scenes().ActiveSceneName();
  return std::any_of(disabledScenes.begin(), disabledScenes.end(), [&](const std::string& part) {
    // An empty entry is skipped because find would match it in any scene name.
    return !part.empty() && scene.find(part) != std::string::npos;
  });
}

void RadialBlurController::TryResolveFeatureOnce() {
  if (disableAutoResolve) return;
  engine::render::Camera* camera = Cam ? Cam.Get() : Cam_effect ? Cam_effect.Get() : engine::render::Camera::Main();
  if (camera == nullptr) return;
  if (auto* feature = engine::render::RenderPipeline::Of(GetWorld()).RendererFor(*camera).FindPass<RadialBlurFeature>()) {
    radialBlur = feature;
    isInitialized = true;
  }
}

void RadialBlurController::OnLateUpdate() {
  const float dt = FrameTime();
  if (IsSceneDisabled()) {
    if (radialBlur && radialBlur->runtimeAmount > kLeastBlur) {
      radialBlur->runtimeAmount = SmoothBlurAmount(radialBlur->runtimeAmount, blurOff, blurSpeedOff * kPerFrameRates, dt);
    }
    return;
  }
  if (!isInitialized) {
    if (disableAutoResolve) return;
    if (!radialBlur) TryResolveFeatureOnce();
  }
  if (requireCamera && !Cam && !Cam_effect) return;
  if (!radialBlur) return;
  radialBlur->runtimeAmount = pressing ? SmoothBlurAmount(radialBlur->runtimeAmount, blurOn, blurSpeedOn * kPerFrameRates, dt)
                                       : SmoothBlurAmount(radialBlur->runtimeAmount, blurOff, blurSpeedOff * kPerFrameRates, dt);
}

}  // namespace game
