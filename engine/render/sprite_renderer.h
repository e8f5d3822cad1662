#pragma once

#include <string>

#include "engine/core/color.h"
#include "engine/render/renderer.h"

namespace engine::render {

// A flat picture in the scene (the minimap markers): a sprite by name and a tint.
class SpriteRenderer : public Renderer {
 public:
  [[nodiscard]] const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  [[nodiscard]] const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

 private:
  std::string sprite_;
  Color color_{1, 1, 1, 1};
};

}  // namespace engine::render
