/*
 * Holds material slots with a parallel flag per slot telling whether it is this renderer's own
 * copy; Materials makes the missing copies, and setting a slot clears its flag.
 */
#include "engine/render/renderer.h"

#include "engine/render/material.h"

namespace engine::render {

void Renderer::SetSharedMaterials(MaterialList materials) {
  materials_ = std::move(materials);
  // Both lists must stay the same length, as Materials uses one index for both.
  ownCopy_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    ownCopy_.push_back(false);
    return;
  }
  materials_.front() = std::move(material);
  ownCopy_.front() = false;
}

const Renderer::MaterialList& Renderer::Materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    // The flag also stops a second call from appending "(Instance)" again; null slots stay null.
    if (ownCopy_[i] || materials_[i] == nullptr) continue;
    auto copy = std::make_shared<Material>(*materials_[i]);
    copy->SetName(copy->Name() + " (Instance)");
    materials_[i] = std::move(copy);
    ownCopy_[i] = true;
  }
  return materials_;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
  const MaterialList& materials = Materials();
  return materials.empty() ? nullptr : materials.front();
}

}  // namespace engine::render
