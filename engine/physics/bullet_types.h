#pragma once

// The one door to Bullet's headers for engine code. Include this, not Bullet directly: it refuses to
// compile a unit whose scalar disagrees with the double-precision libraries we link.

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

static_assert(sizeof(btScalar) == sizeof(double),
              "Bullet is linked in double precision: compile with BT_USE_DOUBLE_PRECISION (link kestrin_engine)");

namespace engine::physics {

inline btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBullet(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

inline glm::vec3 ToGlm(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::normalize(glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                                  static_cast<float>(q.z())));
}

}  // namespace engine::physics
