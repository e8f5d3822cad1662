/*
 * Shows or hides a light option's models and switches its particle effects, two independent paths
 * that skip empty references.
 */
#include "game/vehicle/car_flashlight.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"

namespace game {

namespace {
void SetModels(const std::vector<engine::Ref<engine::Object>>& models, bool shown) {
  for (const auto& model : models) {
    if (model) model->SetActive(shown);
  }
}
}  // namespace

void CarFlashlight::Show() { SetModels(_models, true); }

void CarFlashlight::Hide() { SetModels(_models, false); }

void CarFlashlight::ChangeStatus(bool status) {
  if (status == _lastStatus) return;
  // Stored before the effects are checked, so a car without effects warns once per change, not on
  // every call. It starts false, so a first call with false does nothing.
  _lastStatus = status;
  if (_fxs.empty()) {
    engine::LogWarning("No Particle Systems assigned for flashlight effect.");
    return;
  }
  for (const auto& fx : _fxs) {
    if (!fx) {
      engine::LogWarning("A ParticleSystem in _fxs is null!");
    } else if (status) {
      fx->Play();
    } else {
      fx->Stop();
    }
  }
}

}  // namespace game
