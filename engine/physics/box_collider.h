#pragma once

#include "engine/physics/collider.h"

namespace engine::physics {

// A box of the given size (full edge lengths, scaled with the object) around Center().
class BoxCollider : public Collider {
 public:
  [[nodiscard]] const glm::vec3& Size() const { return size_; }
  // Negative edges are taken as positive. A new size takes effect at the next step or query.
  void SetSize(const glm::vec3& size);

 protected:
  [[nodiscard]] glm::vec3 Extents(const glm::vec3& lossyScale) const override;
  [[nodiscard]] std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& extents) const override;
  [[nodiscard]] float Volume(const glm::vec3& extents) const override;

 private:
  glm::vec3 size_{1.f};
};

}  // namespace engine::physics
