/*
 * Adds to Selectable a click event that carries no arguments.
 */
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  UiEvent<> onClick;
};

}  // namespace engine::ui
