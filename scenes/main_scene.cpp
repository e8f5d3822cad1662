#include "scenes/main_scene.h"

#include "engine/core/world.h"

namespace scenes {

// The garage is built with its own systems; until then the scene is empty.
void BuildMainScene(engine::World& /*world*/) {}

}  // namespace scenes
