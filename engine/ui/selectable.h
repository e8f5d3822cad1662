#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Base of the widgets a person can operate. A widget that is not interactable ignores the
// person; code may still set its value.
class Selectable : public Component {
 public:
  [[nodiscard]] bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);

 private:
  bool interactable_ = true;
};

}  // namespace engine::ui
