#include "scenes/scenes.h"

#include "engine/core/world.h"
#include "scenes/main_scene.h"
#include "scenes/start_scene.h"

namespace scenes {

void RegisterAll(engine::World& world) {
  world.Scenes().Register(kStart, BuildStartScene);
  world.Scenes().Register(kMain, BuildMainScene);
}

}  // namespace scenes
