#include "game/garage/shine_button.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace game {

void ShineButton::OnEnable() {
  _buttonImage = engine::Ref<engine::ui::Image>(GetObject().GetComponent<engine::ui::Image>());
  if (!_buttonImage) return;
  // The copy is made once: other buttons drawn with the same material keep their own shine.
  if (!_shineMaterial) _shineMaterial = _buttonImage->OwnMaterial();
  _shineMaterial->SetFloat(ShineLocation, 0.F);
  _shineRoutine = StartRoutine(Shine());
}

void ShineButton::OnDisable() { StopRoutine(_shineRoutine); }

engine::Routine ShineButton::Shine() {
  while (true) {
    _shineMaterial->SetFloat(ShineLocation, _shineEffect);
    _shineEffect = StepShine(_shineEffect, GetWorld().GetClock().DeltaTime());
    co_await engine::NextFrame();
  }
}

}  // namespace game
