#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>

#include "engine/core/component.h"

class btRigidBody;

namespace engine::physics {

class PhysicsWorld;
struct BodyState;

enum class ForceMode {
  Force,           // newtons, spread over the step
  Acceleration,    // like Force, regardless of mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // like Impulse, regardless of mass
};

// Axes a body may not move along or turn about, in world space.
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (set & flags) != RigidbodyConstraints::None;
}

enum class CollisionDetection {
  Discrete,
  Continuous,         // sweeps the body's motion each step so it cannot pass through thin colliders
  ContinuousDynamic,  // the same here
};

// A simulated body. The colliders on its object and on children without a body of their own make
// its shape. Its pose follows the object's transform both ways: moving the transform teleports the
// body; after each physics step the body writes its pose back. Only one per object.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  [[nodiscard]] float Mass() const { return mass_; }
  // A mass of 0 or less is refused.
  void SetMass(float mass);
  // Damping: each step keeps 1 - drag x step length of the velocity (0: none).
  [[nodiscard]] float Drag() const { return drag_; }
  void SetDrag(float drag);
  [[nodiscard]] float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  [[nodiscard]] bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Kinematic bodies ignore forces and gravity; game code moves them and they push others.
  [[nodiscard]] bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  [[nodiscard]] RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  [[nodiscard]] CollisionDetection GetCollisionDetection() const { return collisionDetection_; }
  void SetCollisionDetection(CollisionDetection mode);

  // Metres per second, at the centre of mass.
  [[nodiscard]] glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  // Radians per second, world axes.
  [[nodiscard]] glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);

  // The object's pose as the body holds it. Setting one teleports the body and the transform at
  // once and wakes the body. (Moving the transform itself teleports the body at the next step or
  // query and leaves a sleeping body asleep.)
  [[nodiscard]] glm::vec3 Position() const;
  void SetPosition(const glm::vec3& position);
  [[nodiscard]] glm::quat Rotation() const;
  void SetRotation(const glm::quat& rotation);
  // A kinematic body travels there during the next step, pushing what is in the way; any other
  // body is teleported.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  // In the object's unscaled local frame. Worked out from the colliders' volumes unless set.
  [[nodiscard]] glm::vec3 CenterOfMass() const;
  void SetCenterOfMass(const glm::vec3& localPoint);
  void ResetCenterOfMass();
  [[nodiscard]] glm::vec3 WorldCenterOfMass() const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // A sleeping body is not simulated until something touches it, a force reaches it or WakeUp.
  void Sleep();
  void WakeUp();
  [[nodiscard]] bool IsSleeping() const;

  // Engine-internal: the Bullet body, for the vehicle controller. It lives as long as this
  // component and is in the dynamics world while the component is active and enabled. Its pose
  // is the centre of mass's. Its user pointer belongs to the physics layer.
  [[nodiscard]] btRigidBody& BulletBody() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Moves the object and its body at once, waking the body.
  void Teleport(const glm::vec3& position, const glm::quat& rotation);
  friend class PhysicsWorld;

  // Mass and kinematic flag onto the Bullet body; it leaves and rejoins the world for that.
  void ApplyMass();
  // Gravity and frozen axes onto the Bullet body.
  void ApplyMotionSettings();
  [[nodiscard]] bool Simulated() const { return physics_ != nullptr; }
  [[nodiscard]] glm::vec3 MaskLinear(const glm::vec3& v) const;
  [[nodiscard]] glm::vec3 MaskAngular(const glm::vec3& v) const;

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
  std::optional<glm::vec3> centerOfMass_;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  std::unique_ptr<BodyState> state_;
};

}  // namespace engine::physics
