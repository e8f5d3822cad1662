#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

namespace game {

// A wall that slides by riseHeight and back. States: at rest (lowered or raised) ↔ moving; a
// toggle while moving is lost.
class MovingWall : public engine::Component {
 public:
  float riseHeight = -0.07F;
  float moveDuration = 1.F;
  glm::vec3 startPosition{0.F};
  glm::vec3 targetPosition{0.F};
  glm::vec3 fromPosition{0.F};
  glm::vec3 toPosition{0.F};
  float moveTimer = 0.F;
  bool isMoving = false;
  bool isRaised = false;

  void ToggleWall();
  void MoveWall(bool shouldRaise);

 protected:
  void OnCreate() override;
  void OnUpdate() override;
};

// The wall's button: the first object to drive onto it holds it until it leaves.
class ArenaButton : public engine::Component {
 public:
  engine::Ref<MovingWall> wall;
  engine::Ref<engine::Object> currentActivator;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
