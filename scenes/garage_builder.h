#pragma once

namespace engine {
class World;
}

namespace scenes {

// The garage of "Main": the car carousel on its stand, the carousel's buttons, the experience and
// quest screens, and tuning mode.
void BuildGarage(engine::World& world);

}  // namespace scenes
