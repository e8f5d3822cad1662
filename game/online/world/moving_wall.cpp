/*
 * Slides a wall between two heights with a timer, and lets a trigger button toggle it. ArenaButton
 * calls ToggleWall; OnUpdate then does the moving.
 */
#include "game/online/world/moving_wall.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

void MovingWall::OnCreate() {
  startPosition = GetTransform().Position();
  // A negative riseHeight makes raised the lower place: -0.07 puts the target 0.07 below the
  // start.
  targetPosition = startPosition + glm::vec3(0, 1, 0) * riseHeight;
  fromPosition = toPosition = startPosition;
  GetTransform().SetPosition(startPosition);
}

void MovingWall::ToggleWall() { MoveWall(!isRaised); }

void MovingWall::MoveWall(bool shouldRaise) {
  if (isMoving) return;
  isRaised = shouldRaise;
  isMoving = true;
  moveTimer = 0;
  fromPosition = GetTransform().Position();
  toPosition = isRaised ? targetPosition : startPosition;
}

void MovingWall::OnUpdate() {
  if (!isMoving) return;
  moveTimer += static_cast<float>(GetWorld().GetClock().DeltaTime());
  // With a duration of 1, a timer at 0.25 gives a quarter of the way. A duration of zero or less
  // arrives in one frame.
  const float p = moveDuration > 0 ? std::clamp(moveTimer / moveDuration, 0.F, 1.F) : 1.F;
  GetTransform().SetPosition(fromPosition + (toPosition - fromPosition) * p);
  if (p >= 1.F) {
    GetTransform().SetPosition(toPosition);
    isMoving = false;
  }
}

void ArenaButton::OnTriggerEnter(engine::Collider& other) {
  engine::Object& entering = other.GetObject();
  if (!currentActivator) currentActivator = entering;
  if (currentActivator.Get() != &entering) return;
  if (wall) wall->ToggleWall();
}

void ArenaButton::OnTriggerExit(engine::Collider& other) {
  // Only the holder's exit frees the button for another object.
  if (currentActivator.Get() == &other.GetObject()) currentActivator.Reset();
}

}  // namespace game
