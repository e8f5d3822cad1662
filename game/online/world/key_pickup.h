#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}
namespace engine::physics {
class SphereCollider;
}
namespace engine::render {
class ParticleSystem;
}

namespace game {

// A key placed by hand in a city. The own car driving into it gets the grant at once; then the
// key grows, shrinks and goes. States: waiting → collected (0.4 s) → destroyed.
class KeyPickup : public engine::Component {
 public:
  engine::Ref<engine::physics::SphereCollider> _collider;
  engine::Ref<engine::Object> _model;
  engine::Ref<engine::render::ParticleSystem> _idleFx;
  engine::Ref<engine::render::ParticleSystem> _collectFx;

  static constexpr double StepSeconds = 0.2;

  // Both numbers are ignored: keys are placed, not spawned.
  void Initialize(int value, int pointNumber);

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  virtual void Grant() = 0;

 private:
  bool _collected = false;
};

}  // namespace game
