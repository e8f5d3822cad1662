#pragma once

#include "engine/core/component.h"

namespace engine::render {

// Base cameras draw the scene; overlay cameras draw over what the base cameras left.
enum class CameraRenderType { Base, Overlay };

// What the render pipeline needs to know of a camera beyond the camera itself. A camera without
// it is a base camera on the default renderer, without post-processing.
class CameraData : public Component {
 public:
  [[nodiscard]] bool RenderPostProcessing() const { return renderPostProcessing_; }
  void SetRenderPostProcessing(bool on) { renderPostProcessing_ = on; }
  [[nodiscard]] CameraRenderType RenderType() const { return renderType_; }
  void SetRenderType(CameraRenderType type) { renderType_ = type; }
  // Index into the pipeline's renderers; -1 is the default one.
  [[nodiscard]] int RendererIndex() const { return rendererIndex_; }
  void SetRendererIndex(int index) { rendererIndex_ = index; }

 private:
  bool renderPostProcessing_ = false;
  CameraRenderType renderType_ = CameraRenderType::Base;
  int rendererIndex_ = -1;
};

}  // namespace engine::render
