#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

namespace scenes {

// Tuning mode of the garage: the enter and close buttons, the category bar, every part window and
// the glue that carries them to the car on show.
void BuildTuning(engine::World& world, engine::Object& canvas);

}  // namespace scenes
