#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class Object;

namespace physics {
class Rigidbody;
}

// One point where two colliders touch, seen from the side that receives the notice: the normal
// points from the other collider towards this one.
struct ContactPoint {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float separation = 0.f;  // negative while the two overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter hears: the collider that was hit and how the two met. Valid during the call.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  std::vector<ContactPoint> contacts;
  // This side's velocity minus the other's, as they were when the step began.
  glm::vec3 relativeVelocity{0.f};
  // Total impulse the step applied to this side to keep the two apart.
  glm::vec3 impulse{0.f};

  [[nodiscard]] Object& GetObject() const;
  // The other collider's body; none for a static collider.
  [[nodiscard]] physics::Rigidbody* GetRigidbody() const;
};

}  // namespace engine
