#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}
namespace engine::render {
class ParticleSystem;
}

namespace game {

// One extra-light option of a car: the models it shows and the effects it lights.
class CarFlashlight : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> _models;
  std::vector<engine::Ref<engine::render::ParticleSystem>> _fxs;

  // The models only; the effects keep their state.
  void Show();
  void Hide();
  // Plays or stops the effects; the same status twice does nothing.
  void ChangeStatus(bool status);

 private:
  bool _lastStatus = false;
};

}  // namespace game
