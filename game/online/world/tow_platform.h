#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}
namespace engine::physics {
class FixedJoint;
class Rigidbody;
}  // namespace engine::physics

namespace game {

class TowPlatformSync;

// The tow truck's platform: a car that drives onto it is held to the truck by a breakable fixed
// joint until it leaves. In a room the truck's owner decides for every client through
// TowPlatformSync; outside a room it acts here.
class TowPlatform : public engine::Component {
 public:
  engine::Ref<engine::physics::Rigidbody> platformRigidbody;
  float breakForce = 60000.F;
  float breakTorque = 60000.F;
  bool debugLog = false;
  engine::Ref<engine::physics::Rigidbody> _anchorRigidbody;
  int _vehicleLayer = -1;
  int _vehicleWheelLayer = -1;
  engine::Ref<TowPlatformSync> _netSync;

  [[nodiscard]] bool IsCarOrWheelLayer(int layer) const;
  [[nodiscard]] engine::physics::Rigidbody* GetAnchorRigidbody() const { return _anchorRigidbody.Get(); }
  [[nodiscard]] float GetBreakForce() const;
  [[nodiscard]] float GetBreakTorque() const;

  void HandleTriggerEnter(engine::Collider& other) { ProcessTriggerEnter(other); }
  void HandleTriggerExit(engine::Collider& other) { ProcessTriggerExit(other); }
  void ProcessTriggerEnter(engine::Collider& other);
  void ProcessTriggerExit(engine::Collider& other);

  void AttachJoint(engine::Object& carRoot);
  void DetachJoint(engine::Object& carRoot);

  // Any of the car's fixed joints that holds it to this platform's anchor.
  [[nodiscard]] engine::physics::FixedJoint* JointToAnchor(const engine::Object& carRoot) const;

 protected:
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override { ProcessTriggerEnter(other); }
  void OnTriggerExit(engine::Collider& other) override { ProcessTriggerExit(other); }

 private:
  [[nodiscard]] bool InRoomWithSync() const;
};

// Passes an extra trigger's touches on to the platform above it.
class TowPlatformTriggerRelay : public engine::Component {
 public:
  engine::Ref<TowPlatform> _towPlatform;

 protected:
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// Says what enters and leaves the trigger it sits on.
class TowPlatformTriggerDebug : public engine::Component {
 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
