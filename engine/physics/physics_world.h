#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/world_service.h"
#include "engine/physics/layers.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {
class Collider;
class Component;
class Object;
class World;
}  // namespace engine

namespace engine::physics {

class FixedJoint;
class Rigidbody;

// Whether a query reports trigger colliders; UseGlobal follows PhysicsWorld::QueriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;
};

// The world's physics: one Bullet dynamics world, made on first use, stepped once per fixed step
// (after OnFixedUpdate), then its notices: joint breaks, trigger exits and enters, collision
// enters. Gravity is 9.81 down the Y axis.
class PhysicsWorld : public WorldService<PhysicsWorld> {
 public:
  static constexpr float kGravity = 9.81f;

  PhysicsWorld();
  ~PhysicsWorld();

  [[nodiscard]] glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);
  [[nodiscard]] bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // Colliders that overlap the shape, each once, in no promised order. Queries see the transforms
  // as they are now.
  [[nodiscard]] std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                  const glm::quat& orientation = glm::quat(1.f, 0.f, 0.f, 0.f),
                                                  LayerMask mask = kAllLayers,
                                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
  [[nodiscard]] std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask = kAllLayers,
                                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
  // The nearest collider along the ray; a ray starting inside a collider does not hit it.
  [[nodiscard]] std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                                  LayerMask mask = kAllLayers,
                                                  QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Brings the simulation up to the transforms game code has moved. Steps and queries do it themselves.
  void SyncTransforms();

  // Engine-internal: the Bullet world, for the vehicle controller's raycast vehicle. Objects the
  // physics layer made carry its user pointer; anything added here directly is the adder's to remove.
  [[nodiscard]] btDiscreteDynamicsWorld& BulletWorld() { return *dynamics_; }

 private:
  friend class WorldService<PhysicsWorld>;
  void OnAttach(World& world);
  friend class engine::Collider;
  friend class FixedJoint;
  friend class Rigidbody;

  using PairKey = std::pair<const Collider*, const Collider*>;
  struct PairKeyHash {
    std::size_t operator()(const PairKey& key) const noexcept;
  };
  struct Pair {
    Collider* first;
    Collider* second;
    bool trigger;
    // Which sides have heard the enter: only they hear the exit.
    bool firstHeard = false;
    bool secondHeard = false;
  };
  struct Notice;

  void Register(Collider& collider);
  void Unregister(Collider& collider, bool notify);
  void ColliderChanged(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void BodyChanged(Rigidbody& body);
  void Register(FixedJoint& joint);
  void Unregister(FixedJoint& joint);

  void Step();
  void Sync();
  void PrepareBodies();
  void SweepFastBodies();
  void WriteBackBodies();
  void CheckJoints(std::vector<Notice>& notices);
  void CollectContacts(std::vector<Notice>& notices);
  void Deliver(const std::vector<Notice>& notices);

  [[nodiscard]] Rigidbody* FindBody(const Collider& collider) const;
  void Place(Collider& collider, Rigidbody* body);
  void Unplace(Collider& collider);
  void UpdateOwnPose(Collider& collider);
  void RebuildBody(Rigidbody& body);
  void AddBodyToWorld(Rigidbody& body);
  void RemoveBodyFromWorld(Rigidbody& body);
  void PlaceBodyAtObject(Rigidbody& body);
  void MoveBodyTo(Rigidbody& body, const glm::vec3& position, const glm::quat& rotation);
  void DropJointsOf(const Rigidbody& body);
  void DropConstraint(FixedJoint& joint);
  void EnsureConstraint(FixedJoint& joint);
  // Ends every touch of the collider (which moved with `body`); trigger exits go out when notify is set.
  void EndPairsOf(const Collider& collider, Rigidbody* body, bool notify);
  // The pair as it stands now, or none once it has ended.
  [[nodiscard]] Pair* FindPair(const Collider& a, const Collider& b);

  std::vector<Collider*> Overlap(btCollisionShape& shape, const glm::vec3& center, const glm::quat& orientation,
                                 LayerMask mask, QueryTriggers triggers);
  [[nodiscard]] bool Reports(const Collider& collider, LayerMask mask, QueryTriggers triggers) const;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btRigidBody> anchor_;  // the world's side of a joint with no connected body
  bool queriesHitTriggers_ = true;

  // Registered while active and enabled, in the order they came.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::unordered_map<const Object*, Rigidbody*> bodyByObject_;
  unsigned bodyCount_ = 0;  // counts bodies coming and going, so colliders look for theirs again
  std::vector<FixedJoint*> joints_;

  // Touching pairs as of the last step, in the order they began.
  std::vector<Pair> pairs_;
  std::unordered_map<PairKey, std::size_t, PairKeyHash> pairIndex_;
};

}  // namespace engine::physics
