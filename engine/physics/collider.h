#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/collision.h"

class btCollisionShape;

namespace engine {

namespace physics {
class PhysicsWorld;
class Rigidbody;
struct ColliderState;
}  // namespace physics

// A shape on an object. It moves with the nearest Rigidbody on its object or a parent; without
// one it is static. It takes part only while enabled on an active object. A trigger does not
// push: it reports what enters and leaves it (OnTriggerEnter and OnTriggerExit), provided at
// least one of the two has a body.
class Collider : public Component {
 public:
  ~Collider() override;

  [[nodiscard]] bool IsTrigger() const { return trigger_; }
  // Switching while touching something ends those touches (exits for triggers); they begin
  // again at the next step.
  void SetTrigger(bool trigger);
  // In the object's local space.
  [[nodiscard]] const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The body this collider moves with, or none.
  [[nodiscard]] physics::Rigidbody* AttachedRigidbody() const;

 protected:
  Collider();

  void OnEnable() override;
  void OnDisable() override;

  // Half extents of the shape's bounding box for the object's current scale.
  [[nodiscard]] virtual glm::vec3 Extents(const glm::vec3& lossyScale) const = 0;
  [[nodiscard]] virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& extents) const = 0;
  [[nodiscard]] virtual float Volume(const glm::vec3& extents) const = 0;
  // The size or centre changed: the next sync looks at the collider again.
  void ShapeChanged();

 private:
  friend class physics::PhysicsWorld;

  bool trigger_ = false;
  glm::vec3 center_{0.f};
  physics::PhysicsWorld* physics_ = nullptr;  // set while registered
  std::unique_ptr<physics::ColliderState> state_;
};

namespace physics {
using engine::Collider;
using engine::Collision;
using engine::ContactPoint;
}  // namespace physics

}  // namespace engine
