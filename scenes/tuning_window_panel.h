#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_group.h"
#include "scenes/ui_builders.h"

namespace scenes {

// A tuning window, hidden until its category opens it; its close button hides it.
template <class Window>
Window& TuningWindowPanel(engine::World& world, engine::Object& parent, const std::string& name) {
  engine::ui::PanelGroup& group = ui::FadingPanel(world, &parent, name, 0.F);
  engine::tween::SetHidden(group);
  engine::Object& object = group.GetObject();
  Window& window = object.AddComponent<Window>();
  window._canvasGroup = group;
  const engine::Ref<Window> ref(window);
  ui::Button(world, &object, "Close", "garage.close", "", [ref] {
    if (ref) ref->Hide();
  });
  return window;
}

}  // namespace scenes
