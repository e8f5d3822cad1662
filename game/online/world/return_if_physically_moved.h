#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::physics {
class Rigidbody;
}

namespace game {

// A prop that puts itself back returnDelay + 0.01 s after it was first seen knocked out of place.
class ReturnIfPhysicallyMoved : public engine::Component {
 public:
  static constexpr float PositionThreshold = 0.01F;
  static constexpr float RotationThresholdDegrees = 1.F;
  static constexpr double PerformDelay = 0.01;

  float returnDelay = 5.F;
  bool restoreRotation = true;
  bool debugLog = false;
  glm::vec3 startPosition{0.F};
  glm::quat startRotation{1, 0, 0, 0};
  engine::Ref<engine::physics::Rigidbody> rb;
  bool isReturning = false;

  [[nodiscard]] bool HasMovedSignificantly(float posThreshold, float rotThresholdDeg) const;
  void ScheduleReturn();
  void PerformReturn();

 protected:
  void OnCreate() override;
  void OnFixedUpdate() override;
};

}  // namespace game
