#include "game/online/world/key_pickup.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "game/online/world/own_car.h"

namespace game {

// Puts a key back into its waiting state, undoing the zero scale and disabled collider left by a
// pickup.
void KeyPickup::Initialize(int /*value*/, int /*pointNumber*/) {
  _collected = false;
  if (_model) _model->GetTransform().SetLocalScale(glm::vec3(1.F));
  if (_collider) _collider->SetEnabled(true);
  if (_idleFx) _idleFx->Play();
  if (_collectFx) _collectFx->Stop();
}

void KeyPickup::OnTriggerEnter(engine::Collider& other) {
  // Another player's car, a wheel or a stray ball takes nothing from this phone.
  if (_collected || !IsOwnCarCollider(other)) return;
  _collected = true;
  engine::LogInfo("collect");
  if (_collider) _collider->SetEnabled(false);
  if (_idleFx) _idleFx->Stop();
  if (_collectFx) _collectFx->Play();
  Grant();
  const engine::Ref<KeyPickup> self(this);
  // A key stands in the scene from the start, never spawned: the pool would only destroy it, and
  // warn that it had not made it.
  auto remove = [self] {
    if (self) engine::World::Current().Destroy(self->GetObject());
  };
  if (!_model) {
    remove();
    return;
  }
  engine::tween::ScaleTo(_model->GetTransform(), 1.1F, StepSeconds).SetTarget(*this).OnComplete([self, remove] {
    if (!self || !self->_model) return;
    engine::tween::ScaleTo(self->_model->GetTransform(), 0.F, StepSeconds).SetTarget(*self).OnComplete(remove);
  });
}

}  // namespace game
