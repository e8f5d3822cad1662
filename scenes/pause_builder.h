#pragma once

namespace engine {
class World;
}
namespace game {
class PauseCanvas;
}

namespace scenes {

// The pause panel, as every playing scene and the garage hold it; in the garage it has no exit.
game::PauseCanvas& BuildPauseCanvas(engine::World& world, bool isMainScene);

}  // namespace scenes
