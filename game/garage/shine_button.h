#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/time/routine.h"
#include "game/garage/shine_sweep.h"

namespace engine::ui {
class Image;
}

namespace game {

// A light sweeping over the picture of its own object, while enabled. A pause keeps the sweep's
// place: enabled again, it goes on from there.
class ShineButton : public engine::Component {
 public:
  static constexpr int ShineLocation = engine::render::PropertyToID("_ShineLocation");

  engine::Ref<engine::ui::Image> _buttonImage;
  std::shared_ptr<engine::render::Material> _shineMaterial;
  engine::RoutineHandle _shineRoutine;
  float _shineEffect = kShineStart;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Shine();
};

}  // namespace game
