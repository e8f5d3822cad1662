/*
 * Remembers where a prop stood when it was created and puts it back some time after it was knocked
 * away. Each physics step compares the current pose with the stored one; the first difference
 * starts a timer to ScheduleReturn, which checks again and books PerformReturn. The named timers
 * are also the state: while one is pending, no other is started.
 */
#include "game/online/world/return_if_physically_moved.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace game {

void ReturnIfPhysicallyMoved::OnCreate() {
  startPosition = GetTransform().Position();
  startRotation = GetTransform().Rotation();
  rb = GetObject().GetComponent<engine::physics::Rigidbody>();
  if (debugLog) {
    const glm::vec3 euler = GetTransform().EulerAngles();
    engine::LogInfo(fmt::format("[Return] Start pos: ({:.2f}, {:.2f}, {:.2f}), rot: ({:.2f}, {:.2f}, {:.2f})", startPosition.x,
                                startPosition.y, startPosition.z, euler.x, euler.y, euler.z));
  }
}

bool ReturnIfPhysicallyMoved::HasMovedSignificantly(float posThreshold, float rotThresholdDeg) const {
  if (glm::distance(GetTransform().Position(), startPosition) > posThreshold) return true;
  // A turn that PerformReturn will not undo must not count, or the prop would be sent back again
  // and again.
  if (!restoreRotation) return false;
  // The absolute value is needed because q and -q are the same rotation. The dot product is the
  // cosine of half the angle: 0.7071 gives 90 degrees. Above 0.999999, about 0.16 degrees, the
  // turn counts as none.
  const float dot = std::abs(glm::dot(GetTransform().Rotation(), startRotation));
  const float angle = dot > 0.999999F ? 0.F : glm::degrees(2.F * std::acos(std::min(dot, 1.F)));
  return angle > rotThresholdDeg;
}

void ReturnIfPhysicallyMoved::OnFixedUpdate() {
  const bool moved = HasMovedSignificantly(PositionThreshold, RotationThresholdDegrees);
  // A sleeping body that is out of place was moved through its transform; waking it lets physics
  // act on it again.
  if (rb && rb->IsSleeping() && moved) {
    rb->WakeUp();
    if (debugLog) engine::LogInfo("[Return] Woke up manually due to transform change");
  }
  // One check per knock, counted from when it was first seen; a prop rolling on for seconds would
  // otherwise push its return back for as long as it rolls, by as many steps as the frame rate gives.
  if (!moved || IsInvoking("ScheduleReturn") || IsInvoking("PerformReturn")) return;
  // The names must match those given to IsInvoking above, or a new timer would start on every
  // step.
  Invoke("ScheduleReturn", returnDelay, [this] { ScheduleReturn(); });
}

void ReturnIfPhysicallyMoved::ScheduleReturn() {
  // A prop that is back in place by now needs no return.
  if (!HasMovedSignificantly(PositionThreshold, RotationThresholdDegrees)) return;
  if (debugLog) engine::LogInfo("[Return] Scheduling return...");
  Invoke("PerformReturn", PerformDelay, [this] { PerformReturn(); });
}

void ReturnIfPhysicallyMoved::PerformReturn() {
  if (isReturning) return;
  isReturning = true;
  if (debugLog) {
    engine::LogInfo(fmt::format("[Return] Returning to ({:.2f}, {:.2f}, {:.2f})", startPosition.x, startPosition.y, startPosition.z));
  }
  if (rb) {
    rb->SetVelocity(glm::vec3(0.F));
    rb->SetAngularVelocity(glm::vec3(0.F));
    rb->SetPosition(startPosition);
    if (restoreRotation) rb->SetRotation(startRotation);
  }
  GetTransform().SetPosition(startPosition);
  if (restoreRotation) GetTransform().SetRotation(startRotation);
  // Sleeps last, once the pose is set, so the prop rests at its start.
  if (rb) rb->Sleep();
  isReturning = false;
}

}  // namespace game
