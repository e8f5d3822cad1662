#pragma once

#include <algorithm>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine::render {

enum class LightType { Directional, Point, Spot };

// A light in the scene; enabled is the component's own flag.
class Light : public Component {
 public:
  [[nodiscard]] LightType Type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  [[nodiscard]] const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  [[nodiscard]] float Intensity() const { return intensity_; }
  // Negative values count as 0.
  void SetIntensity(float intensity) { intensity_ = std::max(intensity, 0.f); }
  // Reach of point and spot lights, in metres.
  [[nodiscard]] float Range() const { return range_; }
  void SetRange(float range) { range_ = std::max(range, 0.f); }

 private:
  LightType type_ = LightType::Point;
  Color color_{1, 1, 1, 1};
  float intensity_ = 1;
  float range_ = 10;
};

}  // namespace engine::render
