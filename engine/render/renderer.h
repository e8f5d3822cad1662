#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine::render {

class Material;

// Draws its object with a list of materials; enabled is the component's own flag.
class Renderer : public Component {
 public:
  using MaterialList = std::vector<std::shared_ptr<Material>>;

  // The material objects as given, possibly shared with other renderers.
  [[nodiscard]] const MaterialList& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(MaterialList materials);
  // The first slot; null without one.
  [[nodiscard]] std::shared_ptr<Material> GetSharedMaterial() const;
  // Slot 0 (made when there is none).
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own copies: each slot is copied once, on first use, and named
  // "<name> (Instance)"; from then on they are also its shared materials, so changes to them
  // touch no other renderer. Setting shared materials again drops the copies.
  const MaterialList& Materials();
  // The first own copy; null without a slot.
  std::shared_ptr<Material> GetMaterial();

 private:
  MaterialList materials_;
  std::vector<bool> ownCopy_;
};

}  // namespace engine::render
