/*
 * Ties a collider's lifetime to the physics world: enabling registers it, disabling or destroying
 * takes it out. Changes of centre or size are flagged for the next sync, while a trigger switch
 * drops the collider's placement and touches at once.
 */
#include "engine/physics/collider.h"

#include "engine/core/object.h"
#include "engine/physics/physics_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::Collider() : state_(std::make_unique<physics::ColliderState>()) {
  state_->tag.collider = this;
  physics::Claim(state_->object, state_->tag);
}

// A world torn down runs no hooks, so the collider leaves the simulation here, silently.
Collider::~Collider() {
  if (physics_ != nullptr) physics_->Unregister(*this, false);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (physics_ != nullptr) physics_->ColliderChanged(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

// Clearing `seen` makes Sync compare extents and pose again even though the transform's pose count
// stands still.
void Collider::ShapeChanged() { state_->seen = false; }

physics::Rigidbody* Collider::AttachedRigidbody() const {
  return physics_ != nullptr ? physics_->FindBody(*this) : nullptr;
}

void Collider::OnEnable() { physics::PhysicsWorld::Of(GetWorld()).Register(*this); }

void Collider::OnDisable() {
  if (physics_ != nullptr) physics_->Unregister(*this, true);
}

}  // namespace engine
