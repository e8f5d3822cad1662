#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine
namespace game {
class TuningWindow;
}

namespace scenes {

// The licence-plate window with one plate panel per country; none until it is built.
game::TuningWindow* BuildPlateWindow(engine::World& world, engine::Object& parent);

}  // namespace scenes
