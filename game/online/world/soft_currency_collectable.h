#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
}  // namespace engine
namespace engine::physics {
class SphereCollider;
}
namespace engine::render {
class ParticleSystem;
}

namespace game {

class SoftCurrencyGenerator;

// A money pickup. States: waiting (idle effect) → collecting (0.4 s: grows, credits at 0.2 s,
// shrinks) → released to the pool; Initialize makes it wait again.
class SoftCurrencyCollectable : public engine::Component {
 public:
  engine::Ref<engine::physics::SphereCollider> _collider;
  engine::Ref<engine::Object> _model;
  engine::Ref<engine::render::ParticleSystem> _idleFx;
  engine::Ref<engine::render::ParticleSystem> _collectFx;
  int _pointNumber = 0;
  int _value = 0;
  // The generator that placed it: only that one credits it.
  engine::Ref<SoftCurrencyGenerator> _generator;

  // (value, pointNumber, the pickup)
  static inline const engine::StaticEvent<int, int, const SoftCurrencyCollectable&> OnCollectSoftCurrency;

  static constexpr double StepSeconds = 0.2;
  static constexpr float GrowScale = 1.1F;

  void Initialize(int value, int pointNumber);
  // Ignored while already collecting.
  void Collect();
  [[nodiscard]] bool IsCollecting() const { return _collecting; }

 private:
  bool _collecting = false;
};

}  // namespace game
