#pragma once

namespace engine {
class World;
}

namespace scenes {

// The ad-break popup on its own canvas, hidden until the ad system offers a break; for every scene
// where ad breaks are wanted.
void BuildAdPause(engine::World& world);

}  // namespace scenes
