#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::render {
class Camera;
}

namespace game {

class RadialBlurFeature;

// A simpler driver of the radial blur: eases it in while its press flag is set and out otherwise,
// and out in the scenes it is disabled in. No scene of the game sets the flag.
class RadialBlurController : public engine::Component {
 public:
  engine::Ref<engine::render::Camera> Cam;
  engine::Ref<engine::render::Camera> Cam_effect;
  engine::Ref<RadialBlurFeature> radialBlur;
  float blurOn = 0.06f;
  float blurOff = 0.f;
  float blurSpeedOn = 0.2f;
  float blurSpeedOff = 0.15f;
  bool requireCamera = true;
  bool disableAutoResolve = true;
  std::vector<std::string> disabledScenes{"Main"};
  bool pressing = false;
  bool isInitialized = false;

  void SetPressing(bool value) { pressing = value; }
  [[nodiscard]] bool IsSceneDisabled() const;
  void TryResolveFeatureOnce();
  [[nodiscard]] static float SmoothBlurAmount(float current, float target, float speed, float dt);

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  [[nodiscard]] float FrameTime() const;
};

}  // namespace game
