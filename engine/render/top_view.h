#pragma once

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/physics/layers.h"

namespace engine::render {

class FrameBuffer;

// An orthographic camera looking straight down (+Z up the image) whose picture is placed on the
// screen: the footprints of enabled colliders (turned boxes, discs) in the "_Color" of the nearest
// renderer on the object or below it (else grey), lowest first, then sprites as squares of their
// scale and tint. It draws when the screen is read, over the passes.
class TopView : public Component {
 public:
  // Where on the screen, as shares of its width and height from the top left.
  struct Viewport {
    float x = 0;
    float y = 0;
    float width = 1;
    float height = 1;
  };
  static constexpr Color kBackground{0.05f, 0.05f, 0.06f, 1};
  static constexpr Color kNoColour{0.5f, 0.5f, 0.5f, 1};

  // Half the height of the picture, in metres.
  [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size > 0 ? size : 0.01f; }
  [[nodiscard]] physics::LayerMask CullingMask() const { return cullingMask_; }
  void SetCullingMask(physics::LayerMask mask) { cullingMask_ = mask; }
  [[nodiscard]] const Viewport& GetViewport() const { return viewport_; }
  void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
  // Square pixels: the picture is as wide as it is high, at the right edge of its viewport.
  void SetSquareAtTopRight(float heightShare, float screenAspect);

  // The screen pixels it draws on, rows counted from the top; right and bottom are past the end.
  struct ScreenArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenArea&) const = default;
  };
  [[nodiscard]] ScreenArea AreaOn(int screenWidth, int screenHeight) const;

  void Draw(FrameBuffer& screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize_ = 5;
  physics::LayerMask cullingMask_ = physics::kAllLayers;
  Viewport viewport_;
};

}  // namespace engine::render
