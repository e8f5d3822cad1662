#pragma once

namespace engine {
class Component;
class Object;
class Transform;
}  // namespace engine

namespace engine::tween {

// What tweens are found by when they are killed or completed together: the transform, component
// or object they move or were tied to with SetTarget.
class Target {
 public:
  Target(const Transform& transform);  // NOLINT(google-explicit-constructor)
  Target(const Component& component);  // NOLINT(google-explicit-constructor)
  Target(const Object& object);        // NOLINT(google-explicit-constructor)

  [[nodiscard]] const void* Key() const { return key_; }

 private:
  const void* key_;
};

}  // namespace engine::tween
