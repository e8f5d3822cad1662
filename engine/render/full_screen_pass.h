#pragma once

#include <string>

#include "engine/core/ref.h"

namespace engine {
class World;
}

namespace engine::render {

class Camera;
class FrameBuffer;
class FrameRenderer;

// Where in a camera's frame a pass runs. Passes of the same point run in the order they were
// added to their renderer.
enum class RenderPassEvent { BeforePostProcessing, AfterPostProcessing };

// One camera's frame as the passes see it.
struct CameraFrame {
  Camera& camera;
  FrameRenderer& renderer;
  bool isBaseCamera = true;
  bool postProcessing = false;
  bool hdr = false;
  // The colour image, render scale applied.
  int width = 0;
  int height = 0;
};

// A custom full-screen pass on the camera's colour image, added to a renderer. Each frame it is
// asked, camera by camera, whether it runs; when it does, it gets the image so far and writes
// the next one.
class FullScreenPass : public Tracked {
 public:
  explicit FullScreenPass(std::string name, RenderPassEvent event = RenderPassEvent::AfterPostProcessing)
      : name_(std::move(name)), event_(event) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] RenderPassEvent Event() const { return event_; }
  void SetEvent(RenderPassEvent event) { event_ = event; }
  // A disabled pass is not even asked.
  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Once every frame before the cameras draw, also when no camera is there to draw: state the pass
  // keeps must not wait for a camera to be put right.
  virtual void BeginFrame(World& /*world*/) {}
  // Whether the pass runs for this camera in this frame; called for every enabled pass of the
  // camera's renderer before any image is drawn. A pass that needs the frame's facts keeps them.
  virtual bool AddToFrame(const CameraFrame& /*frame*/) { return true; }
  // `target` has the size of `source` and holds a copy of it, so a pass that writes nothing
  // leaves the image as it was.
  virtual void Execute(const FrameBuffer& source, FrameBuffer& target) = 0;

 private:
  std::string name_;
  RenderPassEvent event_;
  bool enabled_ = true;
};

}  // namespace engine::render
