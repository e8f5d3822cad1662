#pragma once

namespace engine {
class World;
}
namespace game {
class LoadingWindow;
}

namespace scenes {

// The full-screen loading curtain of a scene the player enters and leaves through it.
game::LoadingWindow& BuildLoadingCurtain(engine::World& world);

}  // namespace scenes
