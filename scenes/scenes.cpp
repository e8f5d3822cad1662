#include "scenes/scenes.h"

#include "engine/core/world.h"
#include "scenes/main_scene.h"
#include "scenes/start_scene.h"
#include "scenes/test_ground_scene.h"

namespace scenes {

void RegisterAll(engine::World& world) {
  world.Scenes().Register(kStart, BuildStartScene);
  world.Scenes().Register(kMain, BuildMainScene);
  world.Scenes().Register(kTestGround, BuildTestGroundScene);
}

}  // namespace scenes
