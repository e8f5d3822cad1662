/*
 * Supplies the box-specific parts of a collider: half edge lengths from size and scale, a Bullet
 * shape and a volume.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/bullet_types.h"

namespace engine::physics {

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::abs(size);
  ShapeChanged();
}

// Taking the absolute value after scaling handles mirrored objects: size 2 at scale -3 gives 3.
glm::vec3 BoxCollider::Extents(const glm::vec3& lossyScale) const { return glm::abs(size_ * lossyScale) * 0.5f; }

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& extents) const {
  auto shape = std::make_unique<btBoxShape>(ToBullet(extents));
  // Bullet rounds a box's corners by its margin; keep the margin within thin boxes.
  const float thinnest = glm::min(extents.x, glm::min(extents.y, extents.z));
  // The margin is only ever lowered: a thinnest half edge of 0.02 caps it at 0.01.
  shape->setMargin(glm::min(static_cast<btScalar>(shape->getMargin()), static_cast<btScalar>(thinnest * 0.5f)));
  return shape;
}

// The extents are half edges, so each axis contributes a factor of 2: 1, 2 and 3 give 48.
float BoxCollider::Volume(const glm::vec3& extents) const { return 8.f * extents.x * extents.y * extents.z; }

}  // namespace engine::physics
