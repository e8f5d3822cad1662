/*
 * Runs the rigid-body simulation for one world on top of Bullet. Registering a collider or joint
 * just lists it; Sync later turns them into Bullet shapes and constraints and carries over
 * whatever game code moved. A fixed step goes through Sync, PrepareBodies, Bullet's own step, the
 * sweep for fast bodies and the write-back to transforms, then gathers notices before delivering
 * them. The list of touching pairs survives from step to step, and enters and exits come from
 * comparing it with Bullet's current contacts. Queries sync first as well, so they see moves made
 * since the last step.
 */
#include "engine/physics/physics_world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_state.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

namespace {

// Rays are cast this far at most.
constexpr float kLongestRay = 1.0e6f;

// Static colliders never meet each other; everything that moves meets everything.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMovingMask = btBroadphaseProxy::AllFilter;

// Solid and held still: a static collider or a kinematic body, which only game code moves.
bool HeldSolid(const btCollisionObject& object) {
  // Triggers have no contact response, so they do not count as held solids and can still meet
  // static colliders and kinematic bodies.
  return object.isStaticOrKinematicObject() && object.hasContactResponse();
}

// A body's own parts never meet: its triggers ride inside its compound shape. Two solids that
// are both held still never meet either: nothing would push them apart and nobody hears of it, so
// the pair is not worth a narrow test (a big kinematic ring would otherwise test every step
// against all it spans). A body that leaves kinematic rejoins the world and pairs anew.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    // Installing an overlap callback replaces Bullet's default group and mask test, so both
    // directions of it are repeated here.
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
    if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
    const auto* first = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* second = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (HeldSolid(*first) && HeldSolid(*second)) return false;
    // An object without our tag has no known body, so past this point it pairs freely. Two
    // colliders without a body pass as well; a pair is turned down here when both tags name the
    // same body.
    const CollisionTag* a = TagOf(first);
    const CollisionTag* b = TagOf(second);
    return a == nullptr || b == nullptr || a->body == nullptr || a->body != b->body;
  }
};

Collider* ColliderAt(const btCollisionObject* object, int childIndex) {
  const CollisionTag* tag = TagOf(object);
  if (tag == nullptr) return nullptr;
  // A collider's own object answers directly and ignores the index. A body's compound has no
  // collider in its tag, so the child index picks one from the list that runs parallel to the
  // compound's children.
  if (tag->collider != nullptr) return tag->collider;
  if (tag->children == nullptr || childIndex < 0 || childIndex >= static_cast<int>(tag->children->size()))
    return nullptr;
  return (*tag->children)[static_cast<std::size_t>(childIndex)];
}

bool Near(const btTransform& a, const btTransform& b) {
  constexpr btScalar kTolerance = 1e-5;
  // q and -q are the same rotation, hence the absolute value of the dot product. One minus the
  // cosine of half the angle is about angle² / 8, so a limit of 1e-10 lets through turns of up to
  // about 2.8e-5 radians, next to 1e-5 units of distance.
  return (a.getOrigin() - b.getOrigin()).length2() < kTolerance * kTolerance &&
         std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < kTolerance * kTolerance;
}

btTransform WorldPose(const Collider& collider) {
  const Transform& transform = collider.GetTransform();
  // Scale is left out of the pose; it reaches the shape through Extents instead.
  return ToBullet(transform.TransformPoint(collider.Center()), transform.Rotation());
}

// The collider's pose in the body object's unscaled frame.
btTransform LocalPose(const Collider& collider, const Rigidbody& body) {
  const Transform& bodyTransform = body.GetTransform();
  const btTransform bodyPose = ToBullet(bodyTransform.Position(), bodyTransform.Rotation());
  return bodyPose.inverse() * WorldPose(collider);
}

std::pair<const Collider*, const Collider*> KeyOf(const Collider* a, const Collider* b) {
  // Puts the two in address order, so (a, b) and (b, a) give one key. std::less is used because a
  // plain < on unrelated pointers has no guaranteed order.
  return std::less<const Collider*>()(a, b) ? std::pair(a, b) : std::pair(b, a);
}

// Disabled components hear physics notices too, so they can switch themselves on; components on
// their way out and those on inactive objects do not.
void DeliverToObjects(const std::vector<const Object*>& objects, const std::function<void(Component&)>& call) {
  // The receivers are collected before the first call, because a handler may add or destroy
  // components and so change the lists being walked. The Refs turn empty for those that went away
  // meanwhile, and the other conditions are checked just before each call for the same reason.
  std::vector<Ref<Component>> receivers;
  for (const Object* object : objects) {
    for (const auto& component : object->Components()) receivers.emplace_back(component.get());
  }
  for (const Ref<Component>& receiver : receivers) {
    if (receiver && !receiver->IsDestroying() && receiver->GetObject().ActiveInHierarchy()) call(*receiver);
  }
}

// To the collider's object and to the object of the body it moves with.
void DeliverToSide(Collider& self, const Rigidbody* body, const std::function<void(Component&)>& call) {
  std::vector<const Object*> objects{&self.GetObject()};
  // When the body sits on the collider's own object, that object is listed once, so its components
  // hear the notice once.
  if (body != nullptr && &body->GetObject() != objects.front()) objects.push_back(&body->GetObject());
  DeliverToObjects(objects, call);
}

btBoxShape MakeProbeBox(const glm::vec3& halfExtents) {
  btBoxShape box(ToBullet(glm::abs(halfExtents)));
  const glm::vec3 extents = glm::abs(halfExtents);
  const float thinnest = glm::min(extents.x, glm::min(extents.y, extents.z));
  // Bullet counts a box's margin as part of its half extents, so a margin thicker than the
  // thinnest side would turn the core inside out. A half extent of 0.02 allows a margin of at most
  // 0.01.
  box.setMargin(std::min(box.getMargin(), static_cast<btScalar>(thinnest * 0.5f)));
  return box;
}

}  // namespace

// An event waiting to be delivered. It holds Refs because handlers of earlier notices may destroy
// the components named here, and it carries both sides' view of a collision because the contact
// points those are made from belong to Bullet and may be gone by delivery.
struct PhysicsWorld::Notice {
  enum class Kind { JointBreak, TriggerExit, TriggerEnter, CollisionEnter };
  Kind kind = Kind::TriggerEnter;
  Ref<Collider> a;
  Ref<Collider> b;
  Ref<FixedJoint> joint;
  float force = 0.f;
  bool toA = true;  // exits: only to the sides that heard the enter
  bool toB = true;
  Collision forA;
  Collision forB;
};

std::size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& key) const noexcept {
  // The mix depends on the order of the two pointers, which is fine because KeyOf has already
  // settled that order.
  const std::size_t first = std::hash<const void*>()(key.first);
  return first ^ (std::hash<const void*>()(key.second) + 0x9e3779b97f4a7c15ull + (first << 6) + (first >> 2));
}

// The anchor is a massless body that is never added to the simulation; EnsureConstraint uses it as
// the second body of joints fixed to the world.
PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      filter_(std::make_unique<PairFilter>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get())),
      anchor_(std::make_unique<btRigidBody>(0, nullptr, nullptr)) {
  dynamics_->setGravity(btVector3(0, -kGravity, 0));
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

void PhysicsWorld::OnAttach(World& /*world*/) { AddFrameHook(FramePhase::FixedStep, [this] { Step(); }); }

// The loops walk copies because Unregister erases from the lists themselves. Joints go first,
// while the bodies their constraints refer to are still in place, and colliders leave without exit
// notices.
PhysicsWorld::~PhysicsWorld() {
  // Components still registered (only when the slot is reset under them) forget this world.
  for (FixedJoint* joint : std::vector(joints_)) Unregister(*joint);
  for (Collider* collider : std::vector(colliders_)) Unregister(*collider, false);
  for (Rigidbody* body : std::vector(bodies_)) Unregister(*body);
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(dynamics_->getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  dynamics_->setGravity(ToBullet(gravity));
  // Bullet stores gravity in each body, and the call above overwrites it in active ones, so the
  // bodies' own settings have to be applied again.
  for (Rigidbody* body : bodies_) body->ApplyMotionSettings();
}

// ---- Registration -----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
  collider.physics_ = this;
  // Nothing is placed yet: a cleared `seen` and a placement of None make the next sync build the
  // shape.
  collider.state_->seen = false;
  colliders_.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider& collider, bool notify) {
  if (collider.physics_ != this) return;
  // The body is read first because Unplace clears it from the tag, and EndPairsOf needs it to
  // reach the components on the body's object. Pairs end last, since their handlers may run game
  // code, which then finds this collider already unregistered.
  Rigidbody* body = collider.state_->tag.body;
  std::erase(colliders_, &collider);
  Unplace(collider);
  collider.physics_ = nullptr;
  EndPairsOf(collider, body, notify);
}

// The collider stays registered but loses its placement, so the next sync places it afresh in its
// new role. Its old touches end here; those that still overlap count as new ones after the next
// step.
void PhysicsWorld::ColliderChanged(Collider& collider) {
  Rigidbody* body = collider.state_->tag.body;
  Unplace(collider);
  EndPairsOf(collider, body, true);
}

void PhysicsWorld::Register(Rigidbody& body) {
  Object& object = body.GetObject();
  // The refused body keeps a null `physics_`, so its later Unregister returns at once and leaves
  // the first body's entry alone.
  if (bodyByObject_.contains(&object)) {
    LogError(fmt::format("'{}' has a Rigidbody already; the second one is ignored", object.Path()));
    return;
  }
  body.physics_ = this;
  bodies_.push_back(&body);
  bodyByObject_[&object] = &body;
  // Counts changes rather than bodies: Unregister raises it too. A collider that remembers another
  // value looks for its body again at the next sync, even if it has not moved.
  ++bodyCount_;
  // In the world at once, so the vehicle controller can hold it; its colliders join at the next sync.
  body.state_->shapeDirty = true;
  PlaceBodyAtObject(body);
  body.ApplyMass();
  body.ApplyMotionSettings();
  AddBodyToWorld(body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  if (body.physics_ != this) return;
  // Constraints refer to the Bullet body, so they must leave the world before it does. Pairs are
  // not ended here: touches that still hold after the colliders are placed again carry on without
  // a second enter.
  DropJointsOf(body);
  // Its colliders wait for the next sync, which makes them static or gives them to a body above.
  for (Collider* collider : colliders_) {
    if (collider->state_->tag.body == &body) Unplace(*collider);
  }
  RemoveBodyFromWorld(body);
  std::erase(bodies_, &body);
  // The entry is erased only if it names this body, so a different body recorded for the object is
  // left in the map.
  if (auto found = bodyByObject_.find(&body.GetObject()); found != bodyByObject_.end() && found->second == &body) {
    bodyByObject_.erase(found);
  }
  ++bodyCount_;
  body.physics_ = nullptr;
}

void PhysicsWorld::Register(FixedJoint& joint) {
  joint.physics_ = this;
  joints_.push_back(&joint);
}

void PhysicsWorld::Unregister(FixedJoint& joint) {
  if (joint.physics_ != this) return;
  DropConstraint(joint);
  std::erase(joints_, &joint);
  joint.physics_ = nullptr;
}

// ---- Placement --------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
  // The walk starts at the collider's own object and goes up to the root. A body that is not
  // registered is not in the map, so the search passes over it to the next one above.
  for (const Object* object = &collider.GetObject(); object != nullptr; object = object->Parent()) {
    if (auto found = bodyByObject_.find(object); found != bodyByObject_.end()) return found->second;
  }
  return nullptr;
}

// Builds the collider's shape if needed and puts it into the simulation. A solid on a body becomes
// a child of that body's compound; a trigger on a body gets its own kinematic object; anything
// without a body gets its own static object. The collider must be unplaced first, because
// replacing the shape frees the old one, to which the compound or the collision object keeps a raw
// pointer.
void PhysicsWorld::Place(Collider& collider, Rigidbody* body) {
  ColliderState& state = *collider.state_;
  const glm::vec3 extents = collider.Extents(collider.GetTransform().LossyScale());
  if (state.shape == nullptr || extents != state.extents) {
    state.shape = collider.MakeShape(extents);
    state.extents = extents;
  }
  state.tag.body = body;
  state.placedAsTrigger = collider.IsTrigger();
  if (body != nullptr && !collider.IsTrigger()) {
    BodyState& bodyState = *body->state_;
    state.local = LocalPose(collider, *body);
    bodyState.children.push_back(&collider);
    // Children are stored relative to the centre of mass, hence the shift by the principal frame.
    // That frame is still the old one; the dirty flag makes RebuildBody work out a new one and set
    // the child again.
    bodyState.compound.addChildShape(bodyState.principal.inverse() * state.local, state.shape.get());
    bodyState.shapeDirty = true;
    state.placement = Placement::Compound;
    return;
  }
  btCollisionObject& object = state.object;
  object.setCollisionShape(state.shape.get());
  // The collision object is reused from one placement to the next, so the role it had before is
  // wiped from its flags.
  int flags =
      object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  const btTransform pose = WorldPose(collider);
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
  if (body != nullptr) {
    // A trigger riding on a body: moved to the body's pose before every step.
    object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet skips the narrow test when both objects of a pair sleep, so the trigger is kept awake
    // to go on meeting bodies at rest.
    object.forceActivationState(DISABLE_DEACTIVATION);
    dynamics_->addCollisionObject(&object, kMovingGroup, kMovingMask);
  } else {
    object.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    // Forced, because setActivationState would not replace a DISABLE_DEACTIVATION left from a time
    // on a body.
    object.forceActivationState(ACTIVE_TAG);
    dynamics_->addCollisionObject(&object, kStaticGroup, kStaticMask);
  }
  state.placement = Placement::Own;
}

// Undoes Place and may be called on a collider that is not placed. The shape is kept, so placing
// the collider again with the same extents reuses it.
void PhysicsWorld::Unplace(Collider& collider) {
  ColliderState& state = *collider.state_;
  if (state.placement == Placement::Compound) {
    BodyState& bodyState = *state.tag.body->state_;
    auto& children = bodyState.children;
    // With children p, q, r, dropping p leaves r, q in the compound and in the list alike.
    // ColliderAt relies on the two staying in the same order.
    const auto found = std::find(children.begin(), children.end(), &collider);
    if (found != children.end()) {
      // The compound drops a child by moving its last one into the gap; the list follows suit.
      const auto index = static_cast<int>(found - children.begin());
      bodyState.compound.removeChildShapeByIndex(index);
      *found = children.back();
      children.pop_back();
      bodyState.compound.recalculateLocalAabb();
    }
    bodyState.shapeDirty = true;
  } else if (state.placement == Placement::Own) {
    dynamics_->removeCollisionObject(&state.object);
  }
  state.placement = Placement::None;
  state.tag.body = nullptr;
}

void PhysicsWorld::UpdateOwnPose(Collider& collider) {
  btCollisionObject& object = collider.state_->object;
  const btTransform pose = WorldPose(collider);
  // Most calls right after Place find the pose already set and end here.
  if (object.getWorldTransform() == pose) return;
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody& body) {
  BodyState& state = *body.state_;
  // The flag lets callers add or remove without asking first. RebuildBody relies on that when it
  // takes out a body and puts it back.
  if (state.inWorld) return;
  dynamics_->addRigidBody(state.body.get(), kMovingGroup, kMovingMask);
  state.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& body) {
  BodyState& state = *body.state_;
  if (!state.inWorld) return;
  dynamics_->removeRigidBody(state.body.get());
  state.inWorld = false;
}

void PhysicsWorld::PlaceBodyAtObject(Rigidbody& body) {
  const Transform& transform = body.GetTransform();
  MoveBodyTo(body, transform.Position(), transform.Rotation());
}

void PhysicsWorld::MoveBodyTo(Rigidbody& body, const glm::vec3& position, const glm::quat& rotation) {
  BodyState& state = *body.state_;
  // The Bullet body sits at the centre of mass, not at the object's origin. An unrotated object at
  // (1, 0, 0) with its centre of mass at (0, 2, 0) gives a Bullet pose at (1, 2, 0);
  // WriteBackBodies undoes this with the inverse.
  const btTransform pose = ToBullet(position, rotation) * state.principal;
  state.body->setWorldTransform(pose);
  // A teleport, not a motion: a kinematic body gains no velocity from it.
  state.body->setInterpolationWorldTransform(pose);
  // Recording the pose here keeps the next sync from taking this same move for a new one made by
  // game code.
  state.syncedPosition = position;
  state.syncedRotation = rotation;
}

// Recomputes centre of mass, principal axes and inertia from the current children. The children
// are first set in the object's frame, where the calculation needs them, and then shifted into the
// new principal frame. The body is out of the world while this goes on, and returns once its pose,
// mass and settings have been applied.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
  BodyState& state = *body.state_;
  RemoveBodyFromWorld(body);
  const std::size_t count = state.children.size();
  std::vector<btScalar> masses(count, 0);
  btScalar totalVolume = 0;
  // Takes the smallest half extent of each child and keeps the largest of these: children of (1,
  // 0.5, 0.2) and (0.3, 0.3, 0.3) give 0.3.
  float inscribed = 0.f;
  for (std::size_t i = 0; i < count; ++i) {
    Collider& child = *state.children[i];
    ColliderState& childState = *child.state_;
    childState.local = LocalPose(child, body);
    state.compound.updateChildTransform(static_cast<int>(i), childState.local, false);
    masses[i] = child.Volume(childState.extents);
    totalVolume += masses[i];
    // The thickest part holds the sphere that continuous detection sweeps.
    inscribed =
        glm::max(inscribed, glm::min(childState.extents.x, glm::min(childState.extents.y, childState.extents.z)));
  }
  btTransform principal = btTransform::getIdentity();
  // For a mass of 1 and sides of 1 this is (1 + 1) / 12 = 1/6 about each axis.
  btVector3 inertia(1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0);  // a unit cube's, for a body without colliders
  if (count > 0) {
    // Shares of a mass of 1 by volume, so the inertia scales with the body's mass later.
    for (btScalar& mass : masses)
      mass = totalVolume > 0 ? mass / totalVolume : btScalar(1) / static_cast<btScalar>(count);
    state.compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
  }
  // A centre of mass set by hand replaces the origin alone; the axes and the inertia stay as
  // calculated from the colliders.
  if (body.centerOfMass_) principal.setOrigin(ToBullet(*body.centerOfMass_));
  // Points and lines have no inertia; keep bodies made of them turnable.
  inertia.setMax(btVector3(1e-4, 1e-4, 1e-4));
  state.principal = principal;
  state.unitInertia = inertia;
  state.inscribedRadius = inscribed;
  const btTransform toPrincipal = principal.inverse();
  for (std::size_t i = 0; i < count; ++i) {
    state.compound.updateChildTransform(static_cast<int>(i), toPrincipal * state.children[i]->state_->local, false);
  }
  state.compound.recalculateLocalAabb();
  state.shapeDirty = false;
  // MoveBodyTo multiplies by the principal frame, so the new one has to be stored before this
  // call. Otherwise the object would appear to jump by the difference between the two centres.
  PlaceBodyAtObject(body);
  body.ApplyMass();
  body.ApplyMotionSettings();
  AddBodyToWorld(body);
  // Joints hold their frames in the old centre-of-mass frame; the next sync makes them anew.
  DropJointsOf(body);
}

// ---- Joints -----------------------------------------------------------------------------------

void PhysicsWorld::DropJointsOf(const Rigidbody& body) {
  for (FixedJoint* joint : joints_) {
    const JointState& state = *joint->state_;
    // The joints stay registered; losing the constraint is what makes the next sync build another
    // from the poses of that moment.
    if (state.bodyA == &body || state.bodyB == &body) DropConstraint(*joint);
  }
}

void PhysicsWorld::DropConstraint(FixedJoint& joint) {
  JointState& state = *joint.state_;
  if (state.constraint == nullptr) return;
  dynamics_->removeConstraint(state.constraint.get());
  state.constraint.reset();
  // What it held may now fall.
  for (Rigidbody* body : {state.bodyA, state.bodyB}) {
    if (body != nullptr) body->state_->body->activate(true);
  }
  state.bodyA = nullptr;
  state.bodyB = nullptr;
}

// Brings the Bullet constraint in line with the joint's settings: it keeps a matching one,
// replaces one whose bodies changed and drops one that has nothing to hold. A broken joint is left
// alone, so it cannot take hold again before Deliver destroys it.
void PhysicsWorld::EnsureConstraint(FixedJoint& joint) {
  JointState& state = *joint.state_;
  if (state.broken) return;
  const auto own = bodyByObject_.find(&joint.GetObject());
  Rigidbody* a = own != bodyByObject_.end() ? own->second : nullptr;
  Rigidbody* b = joint.connectedBody_.Get();
  const bool holdsToWorld = !joint.connected_;
  // A null body means the world only if none was ever connected; a connected body that is gone, is
  // not registered here or is the joint's own leaves the joint without a constraint.
  const bool bReady = holdsToWorld || (b != nullptr && b->physics_ == this && b != a);
  if (a == nullptr || !bReady) {
    DropConstraint(joint);
    return;
  }
  if (holdsToWorld) b = nullptr;
  if (state.constraint != nullptr && state.bodyA == a && state.bodyB == b) return;
  DropConstraint(joint);
  btRigidBody& bodyA = *a->state_->body;
  btRigidBody& bodyB = b != nullptr ? *b->state_->body : *anchor_;
  // Frames meet at A's centre of mass, so the torque read back is the torque about that point.
  const btTransform frameInA = btTransform::getIdentity();
  // B's inverse times A's pose makes the present arrangement the one to keep. With A at (3, 0, 0)
  // and B at (1, 0, 0), both unrotated, the frame in B is (2, 0, 0).
  const btTransform frameInB = bodyB.getWorldTransform().inverse() * bodyA.getWorldTransform();
  state.constraint = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameInA, frameInB);
  state.constraint->setJointFeedback(&state.feedback);
  state.constraint->enableFeedback(true);
  // The second argument turns off collisions between the two joined bodies.
  dynamics_->addConstraint(state.constraint.get(), true);
  state.bodyA = a;
  state.bodyB = b;
  bodyA.activate(true);
  if (b != nullptr) bodyB.activate(true);
}

// ---- Stepping ---------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  Sync();
  // Queries search the broadphase boxes, which must follow the moves made by Sync. Step does
  // without this call because stepSimulation refreshes the boxes itself.
  dynamics_->updateAabbs();
}

// Brings Bullet up to date with the components in four passes whose order matters. Colliders are
// placed first, which marks the shapes of their bodies dirty; bodies are then rebuilt or moved;
// separate collision objects follow their transforms; joints come last, because a rebuild drops
// constraints and new ones record the poses the bodies have by then.
void PhysicsWorld::Sync() {
  for (Collider* collider : colliders_) {
    ColliderState& state = *collider->state_;
    const unsigned poseCount = collider->GetTransform().WorldPoseCount();
    state.poseChanged = !state.seen || poseCount != state.seenPoseCount;
    // An unmoved collider still has to look again if a body came or went, since its nearest body
    // may now be another one.
    if (!state.poseChanged && state.seenBodyCount == bodyCount_ && state.placement != Placement::None) continue;
    Rigidbody* body = FindBody(*collider);
    const glm::vec3 extents = collider->Extents(collider->GetTransform().LossyScale());
    // A changed centre meets none of these conditions. It arrives as `poseChanged` and is handled
    // by the passes below without placing the collider anew.
    if (state.placement == Placement::None || state.tag.body != body ||
        state.placedAsTrigger != collider->IsTrigger() || state.extents != extents) {
      Unplace(*collider);
      Place(*collider, body);
    }
    state.seen = true;
    state.seenPoseCount = poseCount;
    state.seenBodyCount = bodyCount_;
  }
  for (Rigidbody* body : bodies_) {
    BodyState& state = *body->state_;
    if (state.shapeDirty) {
      RebuildBody(*body);
      continue;
    }
    bool moved = false;
    for (std::size_t i = 0; i < state.children.size(); ++i) {
      ColliderState& child = *state.children[i]->state_;
      // A child that did not move did not move against its body either: it moves with it.
      if (!child.poseChanged) continue;
      const btTransform local = LocalPose(*state.children[i], *body);
      // When the body itself moves, its children's world poses change with it, yet their local
      // poses come out the same but for rounding. The tolerance keeps that rounding from updating
      // the compound.
      if (Near(local, child.local)) continue;
      child.local = local;
      state.compound.updateChildTransform(static_cast<int>(i), state.principal.inverse() * local, false);
      moved = true;
    }
    if (moved) state.compound.recalculateLocalAabb();
    const Transform& transform = body->GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    // An exact comparison works because the stored values were themselves read from this
    // transform, by the last move or write-back.
    if (position != state.syncedPosition || rotation != state.syncedRotation) MoveBodyTo(*body, position, rotation);
  }
  for (Collider* collider : colliders_) {
    if (collider->state_->placement == Placement::Own && collider->state_->poseChanged) UpdateOwnPose(*collider);
  }
  for (FixedJoint* joint : joints_) EnsureConstraint(*joint);
}

void PhysicsWorld::PrepareBodies() {
  const auto step = static_cast<float>(GetWorld().GetClock().FixedDeltaTime());
  for (Rigidbody* body : bodies_) {
    BodyState& state = *body->state_;
    btRigidBody& bullet = *state.body;
    if (body->IsKinematic()) {
      state.velocityBeforeStep = glm::vec3(0.f);
      if (!state.movePosition && !state.moveRotation) continue;
      const glm::vec3 target = state.movePosition.value_or(state.syncedPosition);
      const glm::quat turn = state.moveRotation.value_or(state.syncedRotation);
      // A target 0.1 away with a step of 0.02 gives a speed of 5, which collision notices report
      // as this body's velocity.
      state.velocityBeforeStep = (target - state.syncedPosition) / step;
      // Only the world pose moves: Bullet reads the kinematic velocity off the difference.
      bullet.setWorldTransform(ToBullet(target, turn) * state.principal);
      state.movePosition.reset();
      state.moveRotation.reset();
      continue;
    }
    // A sleeping body gets no drag and counts as standing still.
    if (!bullet.isActive()) {
      state.velocityBeforeStep = glm::vec3(0.f);
      continue;
    }
    state.originBeforeStep = bullet.getWorldTransform().getOrigin();
    // Drag of 0.5 over a step of 0.02 keeps 0.99 of the velocity. Drag of 60 would give -0.2; the
    // clamp makes that 0, so strong drag stops a body instead of reversing it.
    const float keep = glm::clamp(1.f - body->Drag() * step, 0.f, 1.f);
    const float keepTurning = glm::clamp(1.f - body->AngularDrag() * step, 0.f, 1.f);
    const glm::vec3 velocity = body->MaskLinear(ToGlm(bullet.getLinearVelocity())) * keep;
    bullet.setLinearVelocity(ToBullet(velocity));
    bullet.setAngularVelocity(ToBullet(body->MaskAngular(ToGlm(bullet.getAngularVelocity())) * keepTurning));
    state.velocityBeforeStep = velocity;
  }
  for (FixedJoint* joint : joints_) {
    // Bullet writes feedback for the joints it solves, and it does not solve those of sleeping
    // bodies. Without the reset, CheckJoints would judge such a joint by the force of an earlier
    // step.
    btJointFeedback& feedback = joint->state_->feedback;
    feedback.m_appliedForceBodyA.setZero();
    feedback.m_appliedTorqueBodyA.setZero();
    feedback.m_appliedForceBodyB.setZero();
    feedback.m_appliedTorqueBodyB.setZero();
  }
}

void PhysicsWorld::WriteBackBodies() {
  for (Rigidbody* body : bodies_) {
    BodyState& state = *body->state_;
    // The inverse of the principal frame leads from the centre of mass back to the object's
    // origin. Kinematic bodies pass through here too, which is how their transforms reach the
    // target set in PrepareBodies.
    const btTransform pose = state.body->getWorldTransform() * state.principal.inverse();
    const glm::vec3 position = ToGlm(pose.getOrigin());
    const glm::quat rotation = ToGlm(pose.getRotation());
    // An unmoved body leaves its transform untouched, so the colliders on it need no new look at
    // the next sync.
    if (position == state.syncedPosition && rotation == state.syncedRotation) continue;
    Transform& transform = body->GetTransform();
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    // What the transform reads back, so the next sync sees no teleport in the rounding.
    state.syncedPosition = transform.Position();
    state.syncedRotation = transform.Rotation();
  }
}

void PhysicsWorld::SweepFastBodies() {
  // Bullet sweeps only convex bodies, and ours are compounds: sweep a sphere inside the body from
  // where the step began to where it ended, and stop it at the first surface it would have passed.
  struct Callback final : btCollisionWorld::ClosestConvexResultCallback {
    Callback(const btVector3& from, const btVector3& to, const Rigidbody& self)
        : ClosestConvexResultCallback(from, to), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // Triggers do not stop a sweep, and the body's own compound must not, since the sphere
      // starts inside it.
      if (!object->hasContactResponse()) return false;
      const CollisionTag* tag = TagOf(object);
      return tag == nullptr || tag->body != &self_;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
      const btVector3 normal =
          normalInWorldSpace ? result.m_hitNormalLocal
                             : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      // Moving away from a surface is no impact.
      if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;
      return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

   private:
    const Rigidbody& self_;
  };
  for (Rigidbody* body : bodies_) {
    BodyState& state = *body->state_;
    if (body->GetCollisionDetection() == CollisionDetection::Discrete || body->IsKinematic() || !state.inWorld)
      continue;
    // An inscribed radius of 0.5 gives a sphere of 0.4 and a sweep for steps longer than 0.25. A
    // body without colliders has a radius of 0 and is passed over below.
    const btScalar radius = state.inscribedRadius * 0.8f;
    btRigidBody& bullet = *state.body;
    const btVector3 from = state.originBeforeStep;
    const btVector3 to = bullet.getWorldTransform().getOrigin();
    const btVector3 motion = to - from;
    // A step shorter than half the body's thickness cannot carry it through anything.
    if (!(radius > 0) || motion.length() <= state.inscribedRadius * 0.5f) continue;
    btSphereShape sphere(radius);
    Callback callback(from, to, *body);
    const btQuaternion same = bullet.getWorldTransform().getRotation();
    dynamics_->convexSweepTest(&sphere, btTransform(same, from), btTransform(same, to), callback);
    if (!callback.hasHit()) continue;
    btTransform pose = bullet.getWorldTransform();
    // A step from 0 to 2 with a hit at fraction 0.25 puts the centre at 0.5. The velocity is not
    // changed, so the next step still meets the surface with it.
    pose.setOrigin(from + motion * callback.m_closestHitFraction);
    bullet.setWorldTransform(pose);
    bullet.setInterpolationWorldTransform(pose);
  }
}

// One fixed step. The sweep comes before the write-back, so transforms receive the corrected
// poses. Notices are gathered in full before any is delivered, because handlers may create,
// destroy or disable components and so change the lists the gathering walks.
void PhysicsWorld::Step() {
  Sync();
  PrepareBodies();
  // With zero substeps Bullet advances once by exactly the time given and does not interpolate.
  dynamics_->stepSimulation(GetWorld().GetClock().FixedDeltaTime(), 0);
  SweepFastBodies();
  WriteBackBodies();
  std::vector<Notice> notices;
  CheckJoints(notices);
  CollectContacts(notices);
  Deliver(notices);
}

void PhysicsWorld::CheckJoints(std::vector<Notice>& notices) {
  for (FixedJoint* joint : joints_) {
    JointState& state = *joint->state_;
    if (state.constraint == nullptr) continue;
    const auto force = static_cast<float>(state.feedback.m_appliedForceBodyA.length());
    const auto torque = static_cast<float>(state.feedback.m_appliedTorqueBodyA.length());
    // The default limits are infinite, so a joint without limits of its own passes here whatever
    // the finite load.
    if (force <= joint->BreakForce() && torque <= joint->BreakTorque()) continue;
    DropConstraint(*joint);
    // Without this mark a sync could build the constraint again while the joint waits to be
    // destroyed.
    state.broken = true;
    Notice notice;
    notice.kind = Notice::Kind::JointBreak;
    notice.joint = joint;
    notice.force = force;
    notices.push_back(std::move(notice));
  }
}

// Turns Bullet's contact points into touches between colliders and compares them with the pairs of
// the last step. One manifold between two compounds may hold points of several collider pairs, so
// points are sorted one by one. A pair seen for the first time gives an enter, and a trigger pair
// that is gone gives an exit.
void PhysicsWorld::CollectContacts(std::vector<Notice>& notices) {
  struct Touch {
    Collider* a;
    Collider* b;
    bool penetrating = false;
    // Each point, and whether `a` is the manifold's first body.
    std::vector<std::pair<const btManifoldPoint*, bool>> points;
  };
  std::vector<Touch> touches;
  std::unordered_map<PairKey, std::size_t, PairKeyHash> touchIndex;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      Collider* first = ColliderAt(manifold->getBody0(), point.m_index0);
      Collider* second = ColliderAt(manifold->getBody1(), point.m_index1);
      if (first == nullptr || second == nullptr || first == second) continue;
      const PairKey key = KeyOf(first, second);
      auto [found, added] = touchIndex.try_emplace(key, touches.size());
      if (added) touches.push_back(Touch{first, second, false, {}});
      Touch& touch = touches[found->second];
      // Bullet also keeps points with a small gap between the surfaces; those alone do not begin a
      // touch.
      if (point.getDistance() <= 0) touch.penetrating = true;
      // Two manifolds may list the same pair in opposite order, so each point notes which way
      // round it was found.
      touch.points.emplace_back(&point, touch.a == first);
    }
  }

  auto isDynamic = [](const Collider& collider) {
    const Rigidbody* body = collider.state_->tag.body;
    return body != nullptr && !body->IsKinematic();
  };
  auto velocityOf = [](const Collider& collider) {
    const Rigidbody* body = collider.state_->tag.body;
    return body != nullptr ? body->state_->velocityBeforeStep : glm::vec3(0.f);
  };
  auto collisionFor = [&](const Touch& touch, bool forA) {
    Collider& self = forA ? *touch.a : *touch.b;
    Collider& other = forA ? *touch.b : *touch.a;
    Collision collision;
    collision.collider = &other;
    // Uses the velocities noted before the step, as the solver has changed the bodies' own by now.
    // A collider at (0, -5, 0) hitting a static one hears (0, -5, 0), and the other side hears (0,
    // 5, 0).
    collision.relativeVelocity = velocityOf(self) - velocityOf(other);
    for (const auto& [point, aIsFirst] : touch.points) {
      // Bullet's normal points from the second body to the first.
      const bool selfIsFirst = forA == aIsFirst;
      const glm::vec3 normal = ToGlm(selfIsFirst ? point->m_normalWorldOnB : -point->m_normalWorldOnB);
      ContactPoint contact;
      contact.point = ToGlm((point->getPositionWorldOnA() + point->getPositionWorldOnB()) * 0.5);
      contact.normal = normal;
      contact.separation = static_cast<float>(point->getDistance());
      contact.thisCollider = &self;
      contact.otherCollider = &other;
      collision.contacts.push_back(contact);
      // Adds up the impulses along the normals; friction is not part of the sum.
      collision.impulse += normal * static_cast<float>(point->getAppliedImpulse());
    }
    return collision;
  };

  std::vector<Pair> now;
  std::unordered_map<PairKey, std::size_t, PairKeyHash> nowIndex;
  std::vector<Notice> enters;
  for (const Touch& touch : touches) {
    const PairKey key = KeyOf(touch.a, touch.b);
    const bool was = pairIndex_.contains(key);
    // A touch begins at overlap and lasts while Bullet keeps its points, so resting contacts hold.
    if (!was && !touch.penetrating) continue;
    nowIndex.emplace(key, now.size());
    if (was) {
      // The copy carries over who has heard the enter, which later decides who hears the exit.
      now.push_back(pairs_[pairIndex_.at(key)]);
      continue;
    }
    const bool trigger = touch.a->IsTrigger() || touch.b->IsTrigger();
    now.push_back(Pair{touch.a, touch.b, trigger});
    // The pair is recorded as touching, but with no dynamic body in it nobody is told.
    if (!trigger && !isDynamic(*touch.a) && !isDynamic(*touch.b)) continue;
    Notice notice;
    notice.kind = trigger ? Notice::Kind::TriggerEnter : Notice::Kind::CollisionEnter;
    notice.a = touch.a;
    notice.b = touch.b;
    if (!trigger) {
      notice.forA = collisionFor(touch, true);
      notice.forB = collisionFor(touch, false);
    }
    enters.push_back(std::move(notice));
  }
  for (const Pair& pair : pairs_) {
    // Solid pairs that part simply vanish from the list; there is no exit notice for them.
    if (!pair.trigger || nowIndex.contains(KeyOf(pair.first, pair.second))) continue;
    Notice notice;
    notice.kind = Notice::Kind::TriggerExit;
    notice.a = pair.first;
    notice.b = pair.second;
    notice.toA = pair.firstHeard;
    notice.toB = pair.secondHeard;
    notices.push_back(std::move(notice));
  }
  // The new list has to be in place before delivery: Deliver looks pairs up in it, and a handler
  // that disables a collider removes pairs from it.
  pairs_ = std::move(now);
  pairIndex_ = std::move(nowIndex);
  // Trigger enters before collision enters, each in the order Bullet found them.
  std::stable_partition(enters.begin(), enters.end(),
                        [](const Notice& notice) { return notice.kind == Notice::Kind::TriggerEnter; });
  for (Notice& notice : enters) notices.push_back(std::move(notice));
}

// Ends the touches of a collider that leaves or changes its role, and tells both sides of trigger
// pairs at once when `notify` is set. The body is passed in because the collider's tag has been
// cleared by now.
void PhysicsWorld::EndPairsOf(const Collider& collider, Rigidbody* body, bool notify) {
  struct Exit {
    Ref<Collider> other;
    bool selfHeard;
    bool otherHeard;
  };
  std::vector<Exit> exits;
  std::vector<Pair> kept;
  for (const Pair& pair : pairs_) {
    if (pair.first != &collider && pair.second != &collider) {
      kept.push_back(pair);
      continue;
    }
    const bool selfFirst = pair.first == &collider;
    Collider* other = selfFirst ? pair.second : pair.first;
    // Whatever rested on it may have lost its support.
    if (Rigidbody* otherBody = other->state_->tag.body) otherBody->state_->body->activate(true);
    if (pair.trigger) {
      exits.push_back(
          Exit{other, selfFirst ? pair.firstHeard : pair.secondHeard, selfFirst ? pair.secondHeard : pair.firstHeard});
    }
  }
  if (kept.size() == pairs_.size()) return;
  pairs_ = std::move(kept);
  pairIndex_.clear();
  // Removing pairs shifts the later ones, so the stored positions are made anew. This is finished
  // before any handler runs, since a handler may come back here through another collider.
  for (std::size_t i = 0; i < pairs_.size(); ++i) pairIndex_.emplace(KeyOf(pairs_[i].first, pairs_[i].second), i);
  if (!notify) return;
  const Ref<Collider> self(const_cast<Collider*>(&collider));
  const Ref<Rigidbody> selfBody(body);
  for (const Exit& exit : exits) {
    // Both ends are tested again before each call, as the handler before it may have destroyed
    // either. A side that did not hear the enter hears no exit.
    if (exit.otherHeard && exit.other && self) {
      DeliverToSide(*exit.other, exit.other->state_->tag.body, [&](Component& receiver) {
        if (self) ComponentHooks::TriggerExit(receiver, *self);
      });
    }
    if (exit.selfHeard && exit.other && self) {
      DeliverToSide(*self, selfBody.Get(), [&](Component& receiver) {
        if (exit.other) ComponentHooks::TriggerExit(receiver, *exit.other);
      });
    }
  }
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(const Collider& a, const Collider& b) {
  const auto found = pairIndex_.find(KeyOf(&a, &b));
  // Points into `pairs_`, so it must not be used after game code has run or the list has changed.
  return found != pairIndex_.end() ? &pairs_[found->second] : nullptr;
}

// ---- Notices ----------------------------------------------------------------------------------

void PhysicsWorld::Deliver(const std::vector<Notice>& notices) {
  for (const Notice& notice : notices) {
    switch (notice.kind) {
      case Notice::Kind::JointBreak: {
        FixedJoint* joint = notice.joint.Get();
        if (joint == nullptr) break;
        const float force = notice.force;
        DeliverToObjects({&joint->GetObject()},
                         [force](Component& receiver) { ComponentHooks::JointBreak(receiver, force); });
        // The handler may have destroyed the joint itself, so it is looked at again before being
        // destroyed here.
        if (notice.joint && !notice.joint->IsDestroying()) GetWorld().Destroy(*notice.joint);
        break;
      }
      case Notice::Kind::TriggerExit:
        for (int side = 0; side < 2; ++side) {
          // Side 0 tells `a` about `b`, side 1 tells `b` about `a`. A missing collider ends the
          // notice, whereas a side that did not hear the enter is merely skipped.
          const Ref<Collider>& self = side == 0 ? notice.a : notice.b;
          const Ref<Collider>& other = side == 0 ? notice.b : notice.a;
          if (!self || !other) break;
          if (!(side == 0 ? notice.toA : notice.toB)) continue;
          DeliverToSide(*self, self->state_->tag.body, [&](Component& receiver) {
            if (other) ComponentHooks::TriggerExit(receiver, *other);
          });
        }
        break;
      case Notice::Kind::TriggerEnter:
        for (int side = 0; side < 2; ++side) {
          const Ref<Collider>& self = side == 0 ? notice.a : notice.b;
          const Ref<Collider>& other = side == 0 ? notice.b : notice.a;
          // An earlier handler may have ended this touch already; then the rest of it goes unsaid.
          Pair* pair = self && other ? FindPair(*self, *other) : nullptr;
          if (pair == nullptr) break;
          (pair->first == self.Get() ? pair->firstHeard : pair->secondHeard) = true;
          // The side is marked as told before its handlers run. If one of them disables a
          // collider, EndPairsOf finds the mark and sends this side its exit.
          DeliverToSide(*self, self->state_->tag.body, [&](Component& receiver) {
            if (other) ComponentHooks::TriggerEnter(receiver, *other);
          });
        }
        break;
      case Notice::Kind::CollisionEnter:
        for (int side = 0; side < 2; ++side) {
          const Ref<Collider>& self = side == 0 ? notice.a : notice.b;
          const Ref<Collider>& other = side == 0 ? notice.b : notice.a;
          // A handler may have ended the touch since it was gathered, even the one for the first
          // side; the pair is then missing and the rest is dropped.
          if (!self || !other || FindPair(*self, *other) == nullptr) break;
          const Collision& collision = side == 0 ? notice.forA : notice.forB;
          DeliverToSide(*self, self->state_->tag.body, [&](Component& receiver) {
            if (other) ComponentHooks::CollisionEnter(receiver, collision);
          });
        }
        break;
    }
  }
}

// ---- Queries ----------------------------------------------------------------------------------

bool PhysicsWorld::Reports(const Collider& collider, LayerMask mask, QueryTriggers triggers) const {
  if (!Layers::Contains(mask, collider.GetObject().Layer())) return false;
  if (!collider.IsTrigger()) return true;
  // UseGlobal follows the world's setting, Collide reports triggers regardless of it, and any
  // other value leaves them out.
  return triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers_);
}

std::vector<Collider*> PhysicsWorld::Overlap(btCollisionShape& shape, const glm::vec3& center,
                                             const glm::quat& orientation, LayerMask mask, QueryTriggers triggers) {
  SyncTransforms();
  // The probe is tested against the world without being added to it, so it leaves no pairs or
  // contacts behind.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(ToBullet(center, glm::normalize(orientation)));

  struct Callback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::function<bool(const Collider&)> accept;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                             const btCollisionObjectWrapper* second, int, int) override {
      // Points with a positive distance are near the probe but do not touch it.
      if (point.getDistance() > 0) return 0;
      const btCollisionObjectWrapper* hit = first->getCollisionObject() == probe ? second : first;
      Collider* collider = ColliderAt(hit->getCollisionObject(), hit->m_index);
      // A collider may touch the probe at several points, yet it is listed once.
      if (collider != nullptr && accept(*collider) && std::find(found.begin(), found.end(), collider) == found.end()) {
        found.push_back(collider);
      }
      return 0;
    }
  } callback;
  callback.probe = &probe;
  callback.accept = [&](const Collider& collider) { return Reports(collider, mask, triggers); };
  dynamics_->contactTest(&probe, callback);
  return std::move(callback.found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, LayerMask mask, QueryTriggers triggers) {
  btBoxShape box = MakeProbeBox(halfExtents);
  return Overlap(box, center, orientation, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  btSphereShape sphere(std::abs(radius));
  return Overlap(sphere, center, glm::quat(1.f, 0.f, 0.f, 0.f), mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
  const float length = glm::length(direction);
  // Written as negations so that NaN is turned away along with zero and negative values.
  if (!(length > 0.f) || !(maxDistance > 0.f)) return std::nullopt;
  SyncTransforms();
  const float reach = std::min(maxDistance, kLongestRay);
  const btVector3 from = ToBullet(origin);
  // A direction of (0, 0, 2) and a distance of 10 end the ray 10 units along z. A hit at fraction
  // 0.3 is then reported at distance 3. An infinite distance is cut to kLongestRay, as the end
  // point must be finite.
  const btVector3 to = ToBullet(origin + direction / length * reach);

  struct Callback final : btCollisionWorld::RayResultCallback {
    std::function<bool(const Collider&)> accept;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
      // For a compound Bullet passes the child's index in the triangle field. Other shapes may
      // give none, and ColliderAt does not need one for a collider's own object.
      const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
      Collider* hit = ColliderAt(result.m_collisionObject, child);
      // Returning the fraction unchanged lets the ray go on past a collider that is filtered out,
      // so one behind it can still be hit.
      if (hit == nullptr || !accept(*hit) || result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = result.m_hitFraction;
      m_collisionObject = result.m_collisionObject;
      collider = hit;
      normal = normalInWorldSpace ? result.m_hitNormalLocal
                                  : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      return m_closestHitFraction;
    }
  } callback;
  callback.accept = [&](const Collider& collider) { return Reports(collider, mask, triggers); };
  dynamics_->rayTest(from, to, callback);
  if (callback.collider == nullptr) return std::nullopt;
  RaycastHit hit;
  hit.distance = static_cast<float>(callback.m_closestHitFraction) * reach;
  hit.point = ToGlm(from.lerp(to, callback.m_closestHitFraction));
  hit.normal = glm::normalize(ToGlm(callback.normal));
  hit.collider = callback.collider;
  return hit;
}

}  // namespace engine::physics
