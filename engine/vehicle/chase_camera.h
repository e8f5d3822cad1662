#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::render {
class Camera;
}

namespace engine::vehicle {

class CarController;

// Views the chase camera cycles through.
enum class CameraMode { Chase, Hood, Top };

// Follows its target car (without one, the scene's active player vehicle) after every frame and
// sets the field of view of the Camera on its object or below it: the minimum at a standstill,
// widening with speed to the maximum. Whoever boosts widens the maximum. With no car to follow it
// stays where it is.
class ChaseCamera : public Component {
 public:
  // The speed, km/h, at which the view is widest.
  static constexpr float kWidestAtSpeed = 150.f;

  [[nodiscard]] CarController* Target() const { return target_.Get(); }
  void SetTarget(CarController* target) { target_ = target; }

  // Degrees within 1..179; a minimum above the maximum is taken as the maximum.
  [[nodiscard]] float MinimumFOV() const { return minimumFOV_; }
  void SetMinimumFOV(float degrees);
  [[nodiscard]] float MaximumFOV() const { return maximumFOV_; }
  void SetMaximumFOV(float degrees);
  // The field of view set at the last frame.
  [[nodiscard]] float CurrentFOV() const { return currentFOV_; }

  [[nodiscard]] CameraMode Mode() const { return mode_; }
  void SetMode(CameraMode mode) { mode_ = mode; }
  // Chase, hood, top, then chase again.
  void ChangeCamera();

  // Chase view: metres behind and above the car.
  [[nodiscard]] float Distance() const { return distance_; }
  void SetDistance(float metres) { distance_ = metres > 0 ? metres : 0; }
  [[nodiscard]] float Height() const { return height_; }
  void SetHeight(float metres) { height_ = metres; }

 protected:
  void OnLateUpdate() override;

 private:
  [[nodiscard]] render::Camera* ViewCamera() const;

  Ref<CarController> target_;
  float minimumFOV_ = 42.f;
  float maximumFOV_ = 72.f;
  float currentFOV_ = 42.f;
  CameraMode mode_ = CameraMode::Chase;
  float distance_ = 6.f;
  float height_ = 2.f;
};

}  // namespace engine::vehicle
