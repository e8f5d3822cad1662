#pragma once

namespace engine {
class World;
}

namespace scenes {

// Until the car selector is built, this raises its garage-entry event at the scene's first frame.
void AddGarageEntryStandIn(engine::World& world);

}  // namespace scenes
