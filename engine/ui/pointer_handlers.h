#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// Pointer down and up on an object, as events a scene can wire.
class PointerHandlers : public Component, public IPointerHandler {
 public:
  void OnPointerDown() override;
  void OnPointerUp() override;

  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;
};

}  // namespace engine::ui
