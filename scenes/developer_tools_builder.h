#pragma once

namespace engine {
class World;
}

namespace scenes {

// In a development build only: the developer canvas with its buttons and the frame-rate readout,
// kept across scenes and made once.
void BuildDeveloperTools(engine::World& world);

}  // namespace scenes
