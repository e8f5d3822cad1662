#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace engine {

class Object;
class Transform;
class World;
class Collider;
struct Collision;

// Base of every behaviour. The world calls the hooks in the order of the frame; a component
// never calls its own hooks.
class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] Object& GetObject() const { return *object_; }
  [[nodiscard]] Transform& GetTransform() const;
  [[nodiscard]] World& GetWorld() const;

  [[nodiscard]] bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Between OnEnable and OnDisable.
  [[nodiscard]] bool IsActiveAndEnabled() const { return live_; }
  [[nodiscard]] bool IsDestroying() const { return destroying_; }

  // Delayed calls by name, on game time; they die with the component.
  void Invoke(const std::string& name, double delay, std::function<void()> call);
  void InvokeRepeating(const std::string& name, double delay, double rate, std::function<void()> call);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  [[nodiscard]] bool IsInvoking(const std::string& name) const;
  [[nodiscard]] bool IsInvoking() const;

  // Runs the routine up to its first wait. It stops when the object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The base bodies of the per-frame hooks note that they do nothing, so the world stops calling
  // them: most components of a car never update.
  virtual void OnUpdate() { idleHooks_ |= kIdleUpdate; }
  virtual void OnLateUpdate() { idleHooks_ |= kIdleLateUpdate; }
  virtual void OnFixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnJointBreak(float /*breakForce*/) {}
  virtual void OnFocusChanged(bool /*hasFocus*/) {}
  virtual void OnQuit() {}

 private:
  friend class Object;
  friend class World;
  friend class ComponentHooks;

  static constexpr std::uint8_t kIdleUpdate = 1;
  static constexpr std::uint8_t kIdleLateUpdate = 2;
  static constexpr std::uint8_t kIdleFixedUpdate = 4;

  Object* object_ = nullptr;
  std::uint64_t sequence_ = 0;  // creation order
  std::uint8_t idleHooks_ = 0;
  std::uint8_t listedFor_ = 0;  // the frame hooks whose lists hold it
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool destroying_ = false;
};

// The world's door to the protected hooks; engine systems (physics, UI) call through it.
class ComponentHooks {
 public:
  static void Create(Component& c) { c.OnCreate(); }
  static void Enable(Component& c) { c.OnEnable(); }
  static void Start(Component& c) { c.OnStart(); }
  static void Update(Component& c) { c.OnUpdate(); }
  static void LateUpdate(Component& c) { c.OnLateUpdate(); }
  static void FixedUpdate(Component& c) { c.OnFixedUpdate(); }
  static void Disable(Component& c) { c.OnDisable(); }
  static void Destroy(Component& c) { c.OnDestroy(); }
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
  static void CollisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
  static void JointBreak(Component& c, float force) { c.OnJointBreak(force); }
  static void FocusChanged(Component& c, bool focus) { c.OnFocusChanged(focus); }
  static void Quit(Component& c) { c.OnQuit(); }
};

}  // namespace engine
