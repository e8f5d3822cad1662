/*
 * Flips the state before notifying, so listeners already read the new one.
 */
#include "engine/ui/toggle.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

}  // namespace engine::ui
