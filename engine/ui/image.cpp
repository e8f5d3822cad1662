/*
 * Stores the fill amount and tracks whether the material is a private copy.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"

namespace engine::ui {

void Image::SetFillAmount(float fillAmount) {
  // std::clamp would let a NaN through.
  if (std::isnan(fillAmount)) return;
  fillAmount_ = std::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::SetMaterial(std::shared_ptr<render::Material> material) {
  material_ = std::move(material);
  // The new material may be shared, so the next OwnMaterial has to copy again.
  ownMaterial_ = false;
}

std::shared_ptr<render::Material> Image::OwnMaterial() {
  if (!ownMaterial_) {
    auto copy = material_ ? std::make_shared<render::Material>(*material_) : std::make_shared<render::Material>("UI/Default");
    copy->SetName(copy->Name() + " (Instance)");
    material_ = std::move(copy);
    ownMaterial_ = true;
  }
  return material_;
}

}  // namespace engine::ui
