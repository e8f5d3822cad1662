#pragma once

#include "engine/core/component.h"

namespace engine::render {

// The glare drawn around a bright light.
class LensFlare : public Component {
 public:
  [[nodiscard]] float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  [[nodiscard]] float Scale() const { return scale_; }
  void SetScale(float scale) { scale_ = scale; }

 private:
  float intensity_ = 1;
  float scale_ = 1;
};

}  // namespace engine::render
