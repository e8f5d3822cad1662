/*
 * Resets a pooled pickup and plays its collection as two chained tweens. The model grows, the
 * event then credits the value, and only after shrinking does the object return to the pool.
 */
#include "game/online/world/soft_currency_collectable.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/object_pool.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/tween/transform_tweens.h"

namespace game {

void SoftCurrencyCollectable::Initialize(int value, int pointNumber) {
  // Undoes what the last Collect left behind: a pooled object comes back with its model at scale 0
  // and its collider off.
  _collecting = false;
  if (_model) _model->GetTransform().SetLocalScale(glm::vec3(1.F));
  if (_collider) _collider->SetEnabled(true);
  if (_idleFx) _idleFx->Play();
  if (_collectFx) _collectFx->Stop();
  _pointNumber = pointNumber;
  _value = value;
}

void SoftCurrencyCollectable::Collect() {
  if (_collecting) return;
  _collecting = true;
  engine::LogInfo("collect");
  if (_collider) _collider->SetEnabled(false);
  if (_idleFx) _idleFx->Stop();
  if (_collectFx) _collectFx->Play();
  if (!_model) return;
  const engine::Ref<SoftCurrencyCollectable> self(this);
  engine::tween::ScaleTo(_model->GetTransform(), GrowScale, StepSeconds).SetTarget(*this).OnComplete([self] {
    if (!self) return;
    OnCollectSoftCurrency.Raise(self->_value, self->_pointNumber, *self);
    // A handler of the event may have destroyed the pickup or its model, so both are tested again.
    if (!self || !self->_model) return;
    engine::tween::ScaleTo(self->_model->GetTransform(), 0.F, StepSeconds).SetTarget(*self).OnComplete([self] {
      if (self) engine::ObjectPool::Current().Release(self->GetObject());
    });
  });
}

}  // namespace game
