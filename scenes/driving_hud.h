#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

namespace scenes {

// The driving screen every driving scene shares, under "DriveCanvas": the touch controls (gas,
// brake, steering, handbrake, boost; the steering wheel layout), the car buttons, the speed and
// engine-speed readouts. Returns the canvas, for the scene's own online pieces.
engine::Object& BuildDrivingHud(engine::World& world);

// The boost's blur on the world's default renderer, with the designer's centre, amount and
// samples. Once per world: it outlives the scenes.
void InstallRadialBlur(engine::World& world);

}  // namespace scenes
