#pragma once

#include <algorithm>
#include <string>

namespace engine::render {

// The pipeline's settings for one quality level (or for all, as the default asset).
class RenderPipelineAsset {
 public:
  static constexpr float kMinRenderScale = 0.1f;
  static constexpr float kMaxRenderScale = 2.f;

  explicit RenderPipelineAsset(std::string name) : name_(std::move(name)) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  // The share of the screen's resolution the cameras render at; kept within 0.1..2.
  [[nodiscard]] float RenderScale() const { return renderScale_; }
  void SetRenderScale(float scale) { renderScale_ = std::clamp(scale, kMinRenderScale, kMaxRenderScale); }
  [[nodiscard]] bool SupportsHDR() const { return supportsHDR_; }
  void SetSupportsHDR(bool supports) { supportsHDR_ = supports; }

 private:
  std::string name_;
  float renderScale_ = 1;
  bool supportsHDR_ = true;
};

}  // namespace engine::render
