/*
 * Puts a Bullet rigid body behind a component whose settings stay usable whether or not the body
 * is being simulated. Enabling registers it with the world's PhysicsWorld, and disabling or
 * destroying it unregisters it. Setters store their value and push it to Bullet through ApplyMass,
 * which takes the body out of the simulation and back, or ApplyMotionSettings, which can run at
 * any time. While Simulated() is false, poses come from the Transform and forces are dropped.
 * Bullet tracks the mass centre rather than the object's origin, so state_->principal converts
 * between the two.
 */
#include "engine/physics/rigidbody.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics_state.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {

namespace {
// Below these speeds for a while a body falls asleep. Bullet's own defaults stop slow bodies dead.
constexpr btScalar kSleepSpeed = 0.05;
// Radians per second, about 2.9 degrees per second.
constexpr btScalar kSleepTurnSpeed = 0.05;
}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {
  BodyState& state = *state_;
  // The tag and Bullet's body hold raw pointers into BodyState, so it lives on the heap and must
  // not be replaced while they do.
  state.tag.body = this;
  state.tag.children = &state.children;
  // Inertia is kept per unit of mass: 0.4 about an axis with mass 5 gives 2. There is no motion
  // state, so Bullet moves no Transform by itself.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &state.compound, state.unitInertia * mass_);
  info.m_linearDamping = 0;  // drag is ours, applied before each step
  info.m_angularDamping = 0;
  state.body = std::make_unique<btRigidBody>(info);
  Claim(*state.body, state.tag);
  // Gravity is set per body, so a sleeping body does not miss a change of it.
  state.body->setFlags(state.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  state.body->setSleepingThresholds(kSleepSpeed, kSleepTurnSpeed);
  ApplyMotionSettings();
}

// A world torn down runs no hooks, so the body leaves the simulation here.
Rigidbody::~Rigidbody() {
  // This runs before state_ is destroyed, so the simulation lets go of the btRigidBody while it
  // still exists.
  if (physics_ != nullptr) physics_->Unregister(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void Rigidbody::OnDisable() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

btRigidBody& Rigidbody::BulletBody() const { return *state_->body; }

// Bullet sorts a body as static or moving when it is added, so mass and the kinematic flag change
// while it is out of the world. A body that was not in the world stays out.
void Rigidbody::ApplyMass() {
  BodyState& state = *state_;
  btRigidBody& body = *state.body;
  const bool rejoin = state.inWorld;
  if (rejoin) physics_->RemoveBodyFromWorld(*this);
  if (kinematic_) {
    // Mass 0 means no force or contact can push the body. The velocities are cleared because the
    // old motion would otherwise remain.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Bullet reads a kinematic body's motion only while it is awake.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Undoes the kinematic setup. The nonzero mass also clears the static flag that mass 0 had
    // set, and the wake-up must be forced because setActivationState does not override
    // DISABLE_DEACTIVATION.
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(mass_, state.unitInertia * mass_);
    // Leaving kinematic: awake, so it falls. Otherwise a sleeping body sleeps on.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  // setMassProps changes only the local inertia. The world-space tensor, which AddTorque reads,
  // has to be derived again.
  body.updateInertiaTensor();
  if (rejoin) physics_->AddBodyToWorld(*this);
}

void Rigidbody::ApplyMotionSettings() {
  BodyState& state = *state_;
  btRigidBody& body = *state.body;
  // Until the body belongs to a PhysicsWorld, the default gravity stands in.
  const glm::vec3 gravity = physics_ != nullptr ? physics_->Gravity() : glm::vec3(0.f, -PhysicsWorld::kGravity, 0.f);
  body.setGravity(useGravity_ && !kinematic_ ? ToBullet(gravity) : btVector3(0, 0, 0));
  // A factor of 0 blocks an axis: FreezePositionY gives (1, 0, 1).
  body.setLinearFactor(ToBullet(MaskLinear(glm::vec3(1.f))));
  body.setAngularFactor(ToBullet(MaskAngular(glm::vec3(1.f))));
  // The factors limit only new forces and impulses, so speed already held along a frozen axis is
  // removed here: with Y frozen, (3, -2, 0) becomes (3, 0, 0).
  body.setLinearVelocity(ToBullet(MaskLinear(Velocity())));
  body.setAngularVelocity(ToBullet(MaskAngular(AngularVelocity())));
}

glm::vec3 Rigidbody::MaskLinear(const glm::vec3& v) const {
  return {HasAny(constraints_, RigidbodyConstraints::FreezePositionX) ? 0.f : v.x,
          HasAny(constraints_, RigidbodyConstraints::FreezePositionY) ? 0.f : v.y,
          HasAny(constraints_, RigidbodyConstraints::FreezePositionZ) ? 0.f : v.z};
}

// The axes are the world's, so on a turned body FreezeRotationX does not follow the body's own X
// axis.
glm::vec3 Rigidbody::MaskAngular(const glm::vec3& v) const {
  return {HasAny(constraints_, RigidbodyConstraints::FreezeRotationX) ? 0.f : v.x,
          HasAny(constraints_, RigidbodyConstraints::FreezeRotationY) ? 0.f : v.y,
          HasAny(constraints_, RigidbodyConstraints::FreezeRotationZ) ? 0.f : v.z};
}

void Rigidbody::SetMass(float mass) {
  // Written as a negation so that NaN is refused along with 0 and negatives. The old mass stays.
  if (!(mass > 0.f)) {
    LogError(fmt::format("Rigidbody mass {} refused on '{}': a mass must be more than 0", mass, GetObject().Path()));
    return;
  }
  mass_ = mass;
  if (Simulated()) ApplyMass();
  ApplyMotionSettings();
}

void Rigidbody::SetDrag(float drag) { drag_ = drag; }

void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = drag; }

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  ApplyMotionSettings();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  // Pending targets belong to the mode being left; kept, they could be replayed when the body next
  // turns kinematic. Setting the same mode again returns earlier and keeps them.
  state_->movePosition.reset();
  state_->moveRotation.reset();
  if (Simulated()) ApplyMass();
  ApplyMotionSettings();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  ApplyMotionSettings();
}

void Rigidbody::SetCollisionDetection(CollisionDetection mode) { collisionDetection_ = mode; }

glm::vec3 Rigidbody::Velocity() const { return ToGlm(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (kinematic_) return;
  const glm::vec3 allowed = MaskLinear(velocity);
  state_->body->setLinearVelocity(ToBullet(allowed));
  // A sleeping body would not move with its new velocity. The masked value decides, so (0, 5, 0)
  // with Y frozen wakes nothing.
  if (allowed != glm::vec3(0.f)) state_->body->activate(true);
}

glm::vec3 Rigidbody::AngularVelocity() const { return ToGlm(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
  if (kinematic_) return;
  const glm::vec3 allowed = MaskAngular(velocity);
  state_->body->setAngularVelocity(ToBullet(allowed));
  if (allowed != glm::vec3(0.f)) state_->body->activate(true);
}

glm::vec3 Rigidbody::Position() const {
  if (!Simulated()) return GetTransform().Position();
  // The body's transform is the object's pose times principal, so the inverse undoes it. With the
  // mass centre 1 above the origin and no rotation, a body at height 3 puts the object at height
  // 2.
  return ToGlm((state_->body->getWorldTransform() * state_->principal.inverse()).getOrigin());
}

glm::quat Rigidbody::Rotation() const {
  if (!Simulated()) return GetTransform().Rotation();
  return ToGlm((state_->body->getWorldTransform() * state_->principal.inverse()).getRotation());
}

void Rigidbody::SetPosition(const glm::vec3& position) { Teleport(position, Rotation()); }

void Rigidbody::SetRotation(const glm::quat& rotation) { Teleport(Position(), rotation); }

void Rigidbody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  Transform& transform = GetTransform();
  transform.SetPosition(position);
  transform.SetRotation(rotation);
  if (Simulated()) {
    // The pose is read back from the Transform, so object and body agree on what was actually set.
    physics_->MoveBodyTo(*this, transform.Position(), transform.Rotation());
    state_->body->activate(true);
  }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (Simulated() && kinematic_) {
    // Only records a target: Position() still gives the old pose after this call. Other bodies
    // teleport at once.
    state_->movePosition = position;
  } else {
    SetPosition(position);
  }
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  if (Simulated() && kinematic_) {
    state_->moveRotation = glm::normalize(rotation);
  } else {
    SetRotation(rotation);
  }
}

glm::vec3 Rigidbody::CenterOfMass() const { return centerOfMass_.value_or(ToGlm(state_->principal.getOrigin())); }

void Rigidbody::SetCenterOfMass(const glm::vec3& localPoint) {
  centerOfMass_ = localPoint;
  // The mass centre is the origin of Bullet's frame, so moving it means rebuilding the body.
  if (Simulated()) physics_->RebuildBody(*this);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMass_.reset();
  if (Simulated()) physics_->RebuildBody(*this);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
  if (Simulated()) return ToGlm(state_->body->getCenterOfMassPosition());
  const Transform& transform = GetTransform();
  // Scale plays no part: a centre at (1, 0, 0), turned 90 degrees about Y on an object at (0, 2,
  // 0), lands at (0, 2, -1).
  return transform.Position() + transform.Rotation() * CenterOfMass();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Simulated() || kinematic_) return;
  btRigidBody& body = *state_->body;
  const btVector3 value = ToBullet(force);
  // The force modes add up until the step integrates them, while the impulse modes change velocity
  // at once. Multiplying by mass cancels Bullet's division: VelocityChange 3 on mass 4 is an
  // impulse of 12, which adds a speed of 3.
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(value);
      break;
    case ForceMode::Acceleration:
      body.applyCentralForce(value * mass_);
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(value);
      break;
    case ForceMode::VelocityChange:
      body.applyCentralImpulse(value * mass_);
      break;
  }
  if (!value.fuzzyZero()) body.activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (!Simulated() || kinematic_) return;
  btRigidBody& body = *state_->body;
  const btVector3 value = ToBullet(force);
  // Bullet wants the offset from the mass centre in world axes. A force (0, 0, 10) at offset (1,
  // 0, 0) also gives a torque of (0, -10, 0).
  const btVector3 arm = ToBullet(worldPoint) - body.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(value, arm);
      break;
    case ForceMode::Acceleration:
      body.applyForce(value * mass_, arm);
      // Inertia grows in step with mass, so this scaling makes the turning mass-free too.
      break;
    case ForceMode::Impulse:
      body.applyImpulse(value, arm);
      break;
    case ForceMode::VelocityChange:
      body.applyImpulse(value * mass_, arm);
      break;
  }
  if (!value.fuzzyZero()) body.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Simulated() || kinematic_) return;
  btRigidBody& body = *state_->body;
  const btVector3 value = ToBullet(torque);
  // The mass-free modes ask for an angular acceleration or velocity change: scale by the inertia.
  auto byInertia = [&body](const btVector3& v) { return body.getInvInertiaTensorWorld().inverse() * v; };
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(value);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(byInertia(value));
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(value);
      break;
    case ForceMode::VelocityChange:
      // With an inertia of 0.5 about the axis, a change of 4 becomes an angular impulse of 2,
      // which Bullet divides back to 4.
      body.applyTorqueImpulse(byInertia(value));
      break;
  }
  if (!value.fuzzyZero()) body.activate(true);
}

void Rigidbody::Sleep() {
  // Kinematic bodies are held awake by DISABLE_DEACTIVATION, which setActivationState would not
  // replace.
  if (!Simulated() || kinematic_) return;
  btRigidBody& body = *state_->body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (Simulated()) state_->body->activate(true);
}

// A body that is merely slow enough to be a candidate for sleep still counts as awake, as does one
// that is not simulated.
bool Rigidbody::IsSleeping() const { return Simulated() && state_->body->getActivationState() == ISLAND_SLEEPING; }

}  // namespace engine::physics
