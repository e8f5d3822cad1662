#include "scenes/loading_curtain.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/panel_group.h"
#include "game/online/loading_window.h"

namespace scenes {

game::LoadingWindow& BuildLoadingCurtain(engine::World& world) {
  engine::Object& curtain = world.CreateObject("LoadingCurtain");
  // Clear until the entry covers it: a curtain without the entry never hides the scene.
  auto& group = curtain.AddComponent<engine::ui::PanelGroup>();
  engine::tween::SetHidden(group);
  auto& window = curtain.AddComponent<game::LoadingWindow>();
  window._canvasGroup = group;
  return window;
}

}  // namespace scenes
