/*
 * Turns a radius and the object's scale into a Bullet sphere; Extents puts the scaled radius in
 * all three components, so MakeShape and Volume need only x.
 */
#include "engine/physics/sphere_collider.h"

#include <cmath>
#include <numbers>

#include "engine/physics/bullet_types.h"

namespace engine::physics {

void SphereCollider::SetRadius(float radius) {
  radius_ = std::abs(radius);
  ShapeChanged();
}

glm::vec3 SphereCollider::Extents(const glm::vec3& lossyScale) const {
  const glm::vec3 scale = glm::abs(lossyScale);
  // Radius 0.5 under scale (1, -3, 2) gives 1.5.
  return glm::vec3(radius_ * glm::max(scale.x, glm::max(scale.y, scale.z)));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& extents) const {
  return std::make_unique<btSphereShape>(extents.x);
}

float SphereCollider::Volume(const glm::vec3& extents) const {
  return 4.f / 3.f * std::numbers::pi_v<float> * extents.x * extents.x * extents.x;
}

}  // namespace engine::physics
