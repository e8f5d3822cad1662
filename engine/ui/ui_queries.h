#pragma once

namespace engine {
class Object;
}

namespace engine::ui {

// Active in the hierarchy, under no disabled canvas and not faded out: every enabled panel group
// on the object or above it (up to one that ignores its parents) has alpha above 0.
[[nodiscard]] bool IsVisible(const Object& object);
// Under no disabled input receiver, every enabled panel group on the object or above it (up to one
// that ignores its parents) is interactable and blocks raycasts, and the widget on it, if any, is
// enabled and interactable.
[[nodiscard]] bool IsInteractable(const Object& object);

}  // namespace engine::ui
