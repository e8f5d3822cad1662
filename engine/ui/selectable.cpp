/*
 * Stores the flag without notifying; it is read back through Interactable.
 */
#include "engine/ui/selectable.h"

namespace engine::ui {

void Selectable::SetInteractable(bool interactable) { interactable_ = interactable; }

}  // namespace engine::ui
