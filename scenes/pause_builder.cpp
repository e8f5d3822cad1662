#include "scenes/pause_builder.h"

#include "engine/core/world.h"
#include "game/online/net/pause_canvas.h"

namespace scenes {

game::PauseCanvas& BuildPauseCanvas(engine::World& world, bool isMainScene) {
  auto& pause = world.CreateObject("PauseCanvas").AddComponent<game::PauseCanvas>();
  pause._isMainScene = isMainScene;
  return pause;
}

}  // namespace scenes
