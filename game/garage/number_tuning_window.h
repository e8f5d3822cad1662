#pragma once

#include "engine/core/ref.h"
#include "game/garage/tuning_window.h"

namespace engine {
class Object;
}

namespace game {

// The licence-plate window: shows the plate panel of the player's country and closes with it.
class NumberTuningWindow : public TuningWindow {
 public:
  engine::Ref<engine::Object> ru;
  engine::Ref<engine::Object> uz;
  engine::Ref<engine::Object> brasil;
  engine::Ref<engine::Object> usa;
  engine::Ref<engine::Object> turkey;

  void Initialize() override { EnterCarNumber(); }
  void Show() override;
  void EnterCarNumber();
  void OnCloseEnterNumber();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
