#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine::render {
class Material;
}

namespace engine::ui {

// A picture: a sprite by name ("flags/UZ"), a tint, the filled part used by gauges and the material
// it is drawn with (named values a shader reads, such as a shine's position).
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

  // As given, possibly shared with other images; none until one is set.
  [[nodiscard]] const std::shared_ptr<render::Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<render::Material> material);
  // This image's own copy, made once on first use from the material given (or an empty one),
  // named "<name> (Instance)"; from then on it is the image's material, so changing it touches no
  // other image. Setting a material again drops the copy.
  std::shared_ptr<render::Material> OwnMaterial();

  // Whether a touch on the picture hits it.
  [[nodiscard]] bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool raycastTarget) { raycastTarget_ = raycastTarget; }

 private:
  float fillAmount_ = 1;
  glm::vec4 color_{1, 1, 1, 1};
  std::string sprite_;
  std::shared_ptr<render::Material> material_;
  bool ownMaterial_ = false;
  bool raycastTarget_ = true;
};

}  // namespace engine::ui
