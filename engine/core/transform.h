#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

// Position, rotation and scale of an object, local to its parent. Y is up, Z is forward;
// Euler angles are degrees, applied as yaw (Y), then pitch (X), then roll (Z).
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  [[nodiscard]] Object& GetObject() const { return owner_; }

  [[nodiscard]] const glm::vec3& LocalPosition() const { return localPosition_; }
  [[nodiscard]] const glm::quat& LocalRotation() const { return localRotation_; }
  [[nodiscard]] const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& position);
  void SetLocalRotation(const glm::quat& rotation);
  void SetLocalScale(const glm::vec3& scale);
  [[nodiscard]] glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees);

  [[nodiscard]] glm::vec3 Position() const { return Cached().position; }
  [[nodiscard]] glm::quat Rotation() const { return Cached().rotation; }
  [[nodiscard]] glm::vec3 LossyScale() const { return Cached().scale; }
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  [[nodiscard]] glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

  [[nodiscard]] glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  [[nodiscard]] glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  [[nodiscard]] glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  [[nodiscard]] glm::mat4 LocalToWorld() const { return Cached().localToWorld; }
  [[nodiscard]] glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  static glm::quat FromEuler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& rotation);

  // Counts the times the world pose was worked out anew: unchanged, the pose is as it was when
  // last read (a change above or here always makes it be worked out again).
  [[nodiscard]] unsigned WorldPoseCount() const {
    static_cast<void>(Cached());
    return worldPoseCount_;
  }

 private:
  friend class Object;

  struct WorldPose {
    glm::mat4 localToWorld{1.f};
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
  };

  [[nodiscard]] const Transform* ParentTransform() const;
  // The world pose, worked out again only after this transform or one above it changed. Checking
  // walks up to the root and never down: a move costs nothing however much hangs below it.
  [[nodiscard]] const WorldPose& Cached() const;
  // A local change or a new parent: the pose kept here no longer holds.
  void Changed();

  Object& owner_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  unsigned localVersion_ = 1;
  // What the kept pose was worked out from: this transform's version and the parent's pose count.
  mutable WorldPose world_;
  mutable unsigned builtOnLocal_ = 0;
  mutable unsigned builtOnParent_ = 0;
  mutable unsigned worldPoseCount_ = 0;
  // The world's count of transform changes when this pose was last found up to date: while it
  // stands, nothing anywhere moved and the walk up is spared.
  mutable std::uint64_t checkedAt_ = 0;
};

}  // namespace engine
