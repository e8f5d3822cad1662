/*
 * Places the camera object each frame according to the view mode, then sets its field of view from
 * the target's speed. OnLateUpdate does the work: it picks the car, writes position and rotation
 * through LookRotation, and hands the angle to the camera ViewCamera finds. The setters and
 * ChangeCamera only store state, so their effect shows at the next late update that has a car.
 */
#include "engine/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"

namespace engine::vehicle {

namespace {

// A value that is not finite gives the fallback, here the present setting, so NaN changes nothing;
// 200 becomes 179.
float Degrees(float value, float fallback) { return std::isfinite(value) ? std::clamp(value, 1.f, 179.f) : fallback; }

// Builds a rotation whose +Z axis points along `direction`. A direction of almost no length gives
// the identity, as normalizing it would divide by about zero.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  if (glm::length(direction) < 1e-5f) return {1.f, 0.f, 0.f, 0.f};
  const glm::vec3 forward = glm::normalize(direction);
  glm::vec3 right = glm::cross(up, forward);
  // With `up` parallel to the direction the cross product vanishes, so world X stands in as the
  // right axis.
  if (glm::length(right) < 1e-5f) right = glm::vec3(1, 0, 0);
  right = glm::normalize(right);
  const glm::vec3 trueUp = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, trueUp, forward));
}

}  // namespace

void ChaseCamera::SetMinimumFOV(float degrees) { minimumFOV_ = Degrees(degrees, minimumFOV_); }
void ChaseCamera::SetMaximumFOV(float degrees) { maximumFOV_ = Degrees(degrees, maximumFOV_); }

void ChaseCamera::ChangeCamera() {
  switch (mode_) {
    case CameraMode::Chase: mode_ = CameraMode::Hood; break;
    case CameraMode::Hood: mode_ = CameraMode::Top; break;
    case CameraMode::Top: mode_ = CameraMode::Chase; break;
  }
}

render::Camera* ChaseCamera::ViewCamera() const { return GetObject().GetComponentInChildren<render::Camera>(true); }

void ChaseCamera::OnLateUpdate() {
  const CarController* target = target_.Get() != nullptr ? target_.Get() : VehicleManager::ActivePlayerVehicle();
  if (target == nullptr) return;
  const Transform& car = target->GetTransform();
  const glm::vec3 carPosition = car.Position();
  const glm::vec3 forward = car.Forward();
  const glm::vec3 up(0, 1, 0);
  Transform& self = GetTransform();
  switch (mode_) {
    case CameraMode::Chase: {
      // Height is dropped from the heading so that a pitching car does not swing the camera up or
      // down. With the defaults, a car at the origin facing +Z puts the eye at (0, 2, -6), looking
      // at (0, 0.8, 0).
      glm::vec3 flat(forward.x, 0, forward.z);
      flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
      const glm::vec3 eye = carPosition - flat * distance_ + up * height_;
      self.SetPosition(eye);
      self.SetRotation(LookRotation(carPosition + up * (height_ * 0.4f) - eye, up));
      break;
    }
    case CameraMode::Hood:
      self.SetPosition(carPosition + car.Up() * 1.1f + forward * 0.3f);
      self.SetRotation(car.Rotation());
      break;
    case CameraMode::Top:
      self.SetPosition(carPosition + up * (distance_ * 3.f));
      // World up would be parallel to this view, so the car's forward serves as the up hint and
      // its heading points up in the picture.
      self.SetRotation(LookRotation(-up, forward));
      break;
  }
  // The setters do not compare the two limits, so a minimum of 80 with a maximum of 72 is settled
  // here as 72 at every speed. With 42 and 72, 75 km/h is half of the widening and gives 57.
  const float low = std::min(minimumFOV_, maximumFOV_);
  const float widen = std::clamp(target->Speed() / kWidestAtSpeed, 0.f, 1.f);
  currentFOV_ = low + (maximumFOV_ - low) * widen;
  if (render::Camera* camera = ViewCamera()) camera->SetFieldOfView(currentFOV_);
}

}  // namespace engine::vehicle
