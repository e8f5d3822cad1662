#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine::ui {

// A picture: a sprite by name ("flags/UZ"), a tint and the filled part used by gauges.
class Image : public Component {
 public:
  [[nodiscard]] float FillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number is ignored.
  void SetFillAmount(float fillAmount);

  // RGBA, each 0..1.
  [[nodiscard]] const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }

  [[nodiscard]] const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }

  // Whether a touch on the picture hits it.
  [[nodiscard]] bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool raycastTarget) { raycastTarget_ = raycastTarget; }

 private:
  float fillAmount_ = 1;
  glm::vec4 color_{1, 1, 1, 1};
  std::string sprite_;
  bool raycastTarget_ = true;
};

}  // namespace engine::ui
