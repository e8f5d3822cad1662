/*
 * Stores local position, rotation and scale, and derives the world pose from them on demand. A
 * setter that really changes a value calls Changed, which raises a counter here and one in the
 * world. The next read goes through Cached, which brings the parent up to date first and rebuilds
 * only if something the pose was built on has changed. World-space setters convert into the
 * parent's space, then use the local ones.
 */
#include "engine/core/transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

const Transform* Transform::ParentTransform() const {
  const Object* parent = owner_.Parent();
  return parent != nullptr ? &parent->GetTransform() : nullptr;
}

const Transform::WorldPose& Transform::Cached() const {
  const std::uint64_t changes = owner_.GetWorld().transformChanges_;
  if (checkedAt_ == changes) return world_;
  checkedAt_ = changes;
  const Transform* parent = ParentTransform();
  // The parent is refreshed before its count is read; otherwise a move higher up would go
  // unnoticed here.
  const WorldPose* above = parent != nullptr ? &parent->Cached() : nullptr;
  const unsigned parentCount = parent != nullptr ? parent->worldPoseCount_ : 0;
  // The local version starts at 1 and the built one at 0, so a first read always builds the pose.
  if (builtOnLocal_ == localVersion_ && builtOnParent_ == parentCount) return world_;
  const glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.f), localScale_);
  if (above != nullptr) {
    world_.localToWorld = above->localToWorld * local;
    // The parent's whole matrix applies: under an unrotated parent at (10, 0, 0) with scale 2,
    // local (1, 0, 0) lands at (12, 0, 0).
    world_.position = glm::vec3(above->localToWorld * glm::vec4(localPosition_, 1.f));
    world_.rotation = above->rotation * localRotation_;
    world_.scale = above->scale * localScale_;
  } else {
    world_.localToWorld = local;
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  builtOnLocal_ = localVersion_;
  builtOnParent_ = parentCount;
  ++worldPoseCount_;
  return world_;
}

void Transform::Changed() {
  ++localVersion_;
  ++owner_.GetWorld().transformChanges_;
}

void Transform::SetLocalPosition(const glm::vec3& position) {
  if (position == localPosition_) return;
  localPosition_ = position;
  Changed();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
  const glm::quat normalized = glm::normalize(rotation);
  if (normalized == localRotation_) return;
  localRotation_ = normalized;
  Changed();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  const glm::quat rotation = FromEuler(degrees);
  if (rotation == localRotation_) return;
  localRotation_ = rotation;
  Changed();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
  if (scale == localScale_) return;
  localScale_ = scale;
  Changed();
}

void Transform::SetPosition(const glm::vec3& position) {
  const Transform* parent = ParentTransform();
  SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const glm::quat& rotation) {
  const Transform* parent = ParentTransform();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.f));
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
  // Inverse of FromEuler (Y * X * Z); angles come back in [0, 360) like the inspector shows them.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the sine just past 1, where asin would give NaN.
  const float sinPitch = glm::clamp(-m[2][1], -1.f, 1.f);
  float pitch = std::asin(sinPitch);
  float yaw = 0.f;
  float roll = 0.f;
  // Past about 89.2 degrees of pitch either way, yaw and roll turn about nearly the same axis, so
  // roll stays 0 and yaw takes the whole turn.
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  auto wrap = [](float radians) {
    float d = glm::degrees(radians);
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    // Values just under a full turn become 0; -90 has already become 270 above.
    if (d >= 359.9995f) d = 0.f;
    return d;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

}  // namespace engine
