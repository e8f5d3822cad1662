#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/layers.h"

namespace engine {
class Object;
}
namespace engine::render {
class LensFlare;
class Light;
}  // namespace engine::render

namespace game {

// Puts a body of the player layers that enters it at the destination, standing still.
class Teleport : public engine::Component {
 public:
  engine::Ref<engine::Object> teleportDestination;
  engine::physics::LayerMask playerLayer = 0;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// Sends the ball back to its place a few seconds after it rolled in.
class BallTeleport : public engine::Component {
 public:
  engine::Ref<engine::Object> teleportTarget;
  std::string ballTag = "Ball";
  float delay = 3.F;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine SendBack(engine::Ref<engine::Object> ball);
};

// A marker on teleport arches; it does nothing itself.
class TeleportCar : public engine::Component {};

// Swings about X: a barrier that never stops.
class SwingRotationX : public engine::Component {
 public:
  float amplitude = 5.F;
  float frequency = 1.F;

 protected:
  void OnUpdate() override;
};

// Turns about the world's up axis on every physics step: the signs.
class RotateAroundY : public engine::Component {
 public:
  float rotationSpeed = 60.F;

 protected:
  void OnFixedUpdate() override;
};

// A traffic light: red 8 s, yellow 1 s, green 8 s, yellow 1 s, round and round.
class StarcLight : public engine::Component {
 public:
  engine::Ref<engine::Object> Red;
  engine::Ref<engine::Object> Yellow;
  engine::Ref<engine::Object> Green;

 protected:
  void OnStart() override;

 private:
  engine::Routine Cycle();
  void Show(const engine::Ref<engine::Object>& lit);
};

// A street lamp's flare, larger the nearer the camera on "Camera" is.
class LSController : public engine::Component {
 public:
  engine::Ref<engine::render::LensFlare> lensFlare;
  engine::Ref<engine::render::Light> _light;
  engine::Ref<engine::Object> mainCamera;
  float defaultScale = 0.7F;
  float flareMultiplier = 1.F;
  float baseDistance = 5.F;
  float baseScale = 10.F;

 protected:
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game
