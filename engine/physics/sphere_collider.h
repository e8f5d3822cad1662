#pragma once

#include "engine/physics/collider.h"

namespace engine::physics {

// A sphere around Center(); the radius grows with the object's largest scale axis.
class SphereCollider : public Collider {
 public:
  [[nodiscard]] float Radius() const { return radius_; }
  // A negative radius is taken as positive. A new radius takes effect at the next step or query.
  void SetRadius(float radius);

 protected:
  [[nodiscard]] glm::vec3 Extents(const glm::vec3& lossyScale) const override;
  [[nodiscard]] std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& extents) const override;
  [[nodiscard]] float Volume(const glm::vec3& extents) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine::physics
