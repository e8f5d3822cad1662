#pragma once

#include <algorithm>

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace engine::render {

// A point of view the render pipeline draws each frame, in order of depth.
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
  static Camera* Main();
  static Camera* Main(World& world);

  // Vertical, in degrees; kept within 1..179.
  [[nodiscard]] float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.f, 179.f); }
  [[nodiscard]] float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
  [[nodiscard]] float FarClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
  // Cameras draw from low depth to high.
  [[nodiscard]] float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // HDR needs this and the pipeline asset's HDR.
  [[nodiscard]] bool AllowHDR() const { return allowHDR_; }
  void SetAllowHDR(bool allow) { allowHDR_ = allow; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  float depth_ = 0;
  bool allowHDR_ = true;
};

}  // namespace engine::render
