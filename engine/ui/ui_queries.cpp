/*
 * Answers whether an object can be seen and used by walking from it up through its parents. Panel
 * groups are asked level by level until one cuts off those above, while canvases and input
 * receivers are checked all the way to the root.
 */
#include "engine/ui/ui_queries.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_receiver.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

template <class Allows>
bool EveryGroupAllows(const Object& object, Allows&& allows) {
  for (const Object* current = &object; current != nullptr; current = current->Parent()) {
    bool ignoresParents = false;
    for (const PanelGroup* group : current->GetComponents<PanelGroup>()) {
      if (!group->Enabled()) continue;
      if (!allows(*group)) return false;
      // The flag is only collected here, so every enabled group on this object is still asked
      // before the walk stops: one that ignores its parents does not excuse a locked group beside
      // it.
      ignoresParents = ignoresParents || group->IgnoreParentGroups();
    }
    if (ignoresParents) break;
  }
  return true;
}

// No disabled T on the object or above it.
template <class T>
bool NoneDisabledAbove(const Object& object) {
  for (const Object* current = &object; current != nullptr; current = current->Parent()) {
    for (const T* component : current->GetComponents<T>()) {
      if (!component->Enabled()) return false;
    }
  }
  return true;
}

}  // namespace

bool IsVisible(const Object& object) {
  return object.ActiveInHierarchy() && NoneDisabledAbove<Canvas>(object) &&
         EveryGroupAllows(object, [](const PanelGroup& group) { return group.Alpha() > 0; });
}

bool IsInteractable(const Object& object) {
  if (!NoneDisabledAbove<InputReceiver>(object)) return false;
  const bool groupsAllow = EveryGroupAllows(
      object, [](const PanelGroup& group) { return group.Interactable() && group.BlocksRaycasts(); });
  if (!groupsAllow) return false;
  // Only the object's own widget counts; a disabled widget on a parent does not lock its children.
  const Selectable* selectable = object.GetComponent<Selectable>();
  return selectable == nullptr || (selectable->Enabled() && selectable->Interactable());
}

}  // namespace engine::ui
