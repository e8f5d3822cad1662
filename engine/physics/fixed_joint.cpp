/*
 * Enters and leaves the joint in the physics world's list as it is enabled, disabled or destroyed;
 * the constraint itself is built by the world's sync.
 */
#include "engine/physics/fixed_joint.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

FixedJoint::FixedJoint() : state_(std::make_unique<JointState>()) {}

FixedJoint::~FixedJoint() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

void FixedJoint::SetConnectedBody(Rigidbody* body) {
  // Takes hold at the next sync, where EnsureConstraint finds a different body and builds the
  // constraint anew.
  connectedBody_ = body;
  connected_ = body != nullptr;
}

void FixedJoint::OnEnable() {
  if (GetObject().GetComponent<Rigidbody>() == nullptr) {
    LogWarning(fmt::format("FixedJoint on '{}' holds nothing until the object has a Rigidbody", GetObject().Path()));
  }
  PhysicsWorld::Of(GetWorld()).Register(*this);
}

void FixedJoint::OnDisable() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

}  // namespace engine::physics
