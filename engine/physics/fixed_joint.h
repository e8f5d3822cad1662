#pragma once

#include <limits>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::physics {

class PhysicsWorld;
class Rigidbody;
struct JointState;

// Holds the body on its object to another body (or to the world when none is connected) in the
// pose the two had when the joint took hold. A force or torque above its limits breaks it:
// OnJointBreak(force) reaches the components of its object and the joint is destroyed.
class FixedJoint : public Component {
 public:
  FixedJoint();
  ~FixedJoint() override;

  // None: fixed to the world. A connected body that goes away leaves the joint holding nothing.
  [[nodiscard]] Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  // Newtons and newton-metres; infinite by default.
  [[nodiscard]] float BreakForce() const { return breakForce_; }
  void SetBreakForce(float force) { breakForce_ = force; }
  [[nodiscard]] float BreakTorque() const { return breakTorque_; }
  void SetBreakTorque(float torque) { breakTorque_ = torque; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  Ref<Rigidbody> connectedBody_;
  bool connected_ = false;  // a body was set, so none now means it is gone
  float breakForce_ = std::numeric_limits<float>::infinity();
  float breakTorque_ = std::numeric_limits<float>::infinity();
  PhysicsWorld* physics_ = nullptr;  // set while registered
  std::unique_ptr<JointState> state_;
};

}  // namespace engine::physics
