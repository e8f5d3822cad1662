#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// An on/off switch.
class Toggle : public Selectable {
 public:
  [[nodiscard]] bool IsOn() const { return isOn_; }
  // Notifies only when the state changes.
  void SetIsOn(bool on);
  // For showing a stored state without running the listeners.
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

  UiEvent<bool> onValueChanged;

 private:
  bool isOn_ = false;
};

}  // namespace engine::ui
