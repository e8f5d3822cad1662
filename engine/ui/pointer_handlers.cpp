/*
 * Forwards each pointer call to the event that carries it on.
 */
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

void PointerHandlers::OnPointerDown() { onPointerDown.Invoke(); }

void PointerHandlers::OnPointerUp() { onPointerUp.Invoke(); }

}  // namespace engine::ui
