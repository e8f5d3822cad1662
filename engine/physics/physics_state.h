#pragma once

// Bullet-side state of the physics components, kept out of their headers. Engine-internal.

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/bullet_types.h"

namespace engine {
class Collider;
}

namespace engine::physics {

class Rigidbody;

// What a Bullet collision object stands for; every object the physics layer makes points here.
// A body's compound object names the body (its child shapes map to colliders); a collider's own
// object names the collider and the body it moves with, if any.
struct CollisionTag {
  Rigidbody* body = nullptr;
  Collider* collider = nullptr;
  const std::vector<Collider*>* children = nullptr;  // a body's: child shape i belongs to children[i]
};

// Marks the collision objects the physics layer made, beside the user pointer to their tag.
inline constexpr int kTagMark = 0x6b657374;

inline void Claim(btCollisionObject& object, CollisionTag& tag) {
  object.setUserPointer(&tag);
  object.setUserIndex2(kTagMark);
}

inline const CollisionTag* TagOf(const btCollisionObject* object) {
  if (object == nullptr || object->getUserIndex2() != kTagMark) return nullptr;
  return static_cast<const CollisionTag*>(object->getUserPointer());
}

enum class Placement {
  None,
  Own,       // its own collision object: static colliders and every trigger
  Compound,  // a child shape of its body's compound
};

struct ColliderState {
  CollisionTag tag;
  std::unique_ptr<btCollisionShape> shape;
  glm::vec3 extents{-1.f};
  btCollisionObject object;
  Placement placement = Placement::None;
  bool placedAsTrigger = false;
  // Compound children: the pose in the body object's frame (unscaled), before the principal shift.
  btTransform local = btTransform::getIdentity();
  // What the last sync saw: the transform's world pose count and the world's body count. While
  // both stand and nothing about the shape changed, the collider is where it was placed.
  bool seen = false;
  unsigned seenPoseCount = 0;
  unsigned seenBodyCount = 0;
  bool poseChanged = true;  // since the sync before the last one
};

struct BodyState {
  CollisionTag tag;
  btCompoundShape compound{true, 0};
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> children;  // child shape i of the compound belongs to children[i]
  // Object frame to centre-of-mass frame: the Bullet body's pose is the object's pose times this.
  btTransform principal = btTransform::getIdentity();
  btVector3 unitInertia{1, 1, 1};  // inertia for a mass of 1
  float inscribedRadius = 0.f;     // for continuous detection
  bool inWorld = false;
  bool shapeDirty = true;
  // The transform pose the body last agreed with; a different one means game code moved it.
  glm::vec3 syncedPosition{0.f};
  glm::quat syncedRotation{1.f, 0.f, 0.f, 0.f};
  std::optional<glm::vec3> movePosition;
  std::optional<glm::quat> moveRotation;
  glm::vec3 velocityBeforeStep{0.f};
  btVector3 originBeforeStep{0, 0, 0};  // centre of mass, for the continuous sweep
};

struct JointState {
  std::unique_ptr<btFixedConstraint> constraint;
  btJointFeedback feedback;
  Rigidbody* bodyA = nullptr;
  Rigidbody* bodyB = nullptr;  // none: the world
  bool broken = false;
};

}  // namespace engine::physics
