#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/vehicle/vehicle_types.h"

namespace engine {
class Object;
namespace render {
class ParticleSystem;
}
}  // namespace engine

namespace engine::vehicle {

class CarController;

// One wheel of a car, on an object below the car's. The object's position, as it is when the car
// builds its vehicle, is the suspension's mount: the wheel's centre hangs up to the suspension
// distance below it. The wheel's model (its own object, usually a child of this one) is posed to
// follow the wheel every frame: travel, steering, toe, camber and spin.
class Wheel : public Component {
 public:
  [[nodiscard]] WheelPosition Position() const { return position_; }
  void SetPosition(WheelPosition position) { position_ = position; }

  // Suspension travel, metres (> 0).
  [[nodiscard]] float SuspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float metres);
  // Spring force, newtons per metre of compression (>= 0).
  [[nodiscard]] float Spring() const { return spring_; }
  void SetSpring(float newtonsPerMetre);
  // Damper, newton-seconds per metre (>= 0).
  [[nodiscard]] float Damper() const { return damper_; }
  void SetDamper(float newtonSecondsPerMetre);
  // Degrees; negative camber leans the top of the wheel in, positive toe points its front in.
  // Caster is kept for tuning: the raycast wheel has no steering axis to tilt.
  [[nodiscard]] float Camber() const { return camber_; }
  void SetCamber(float degrees);
  [[nodiscard]] float Caster() const { return caster_; }
  void SetCaster(float degrees);
  [[nodiscard]] float Toe() const { return toe_; }
  void SetToe(float degrees);
  // The three angles at once, as another player's car arrives with them; a non-finite angle keeps
  // its current value.
  void ApplyAlignment(float camberDeg, float casterDeg, float toeDeg);
  // Where the spring rests within its travel, 0 (fully out) .. 1 (fully in).
  [[nodiscard]] float SpringTargetPosition() const { return springTargetPosition_; }
  // Travel max(distance, 0) (a travel of 0 keeps the current one: a wheel always has some) and the
  // spring target clamped to 0..1; a non-finite number keeps that value.
  void SetRideHeight(float suspensionDistance, float targetPosition);
  // Metres (> 0).
  [[nodiscard]] float Radius() const { return radius_; }
  void SetRadius(float metres);

  [[nodiscard]] Object* Model() const { return model_.Get(); }
  void SetModel(Object* model);

  // Tyre smoke, one particle system per ground material (index = material).
  [[nodiscard]] const std::vector<Ref<render::ParticleSystem>>& SmokeParticles() const { return smoke_; }
  void SetSmokeParticles(std::vector<Ref<render::ParticleSystem>> systems) { smoke_ = std::move(systems); }
  // The start colour of the smoke for that ground material; none without such a system.
  [[nodiscard]] std::optional<Color> SmokeColor(int groundMaterial) const;
  void SetSmokeColor(int groundMaterial, const Color& color);

  // ---- What the car reads back after each physics step --------------------------------------
  [[nodiscard]] CarController* Car() const { return car_.Get(); }
  [[nodiscard]] bool IsGrounded() const { return grounded_; }
  // Current suspension length, metres from the mount to the wheel's centre.
  [[nodiscard]] float SuspensionLength() const { return suspensionLength_; }
  // Degrees, steering plus toe.
  [[nodiscard]] float SteerAngle() const { return steerAngle_; }
  // Degrees the wheel has rolled, 0..360.
  [[nodiscard]] float Spin() const { return spin_; }
  // Slide over rolling speed, forward (wheelspin or lock) and sideways.
  [[nodiscard]] float ForwardSlip() const { return forwardSlip_; }
  [[nodiscard]] float SidewaysSlip() const { return sidewaysSlip_; }
  // The mount in the car object's local frame.
  [[nodiscard]] const glm::vec3& MountPoint() const { return mountPoint_; }
  // Wheel centre and orientation in the car object's local frame.
  [[nodiscard]] glm::vec3 LocalCenter() const;
  [[nodiscard]] glm::quat LocalRotation() const;

 protected:
  void OnDisable() override;

 private:
  friend class CarController;
  void WakeCar() const;

  WheelPosition position_ = WheelPosition::FrontLeft;
  float suspensionDistance_ = 0.2f;
  float spring_ = 35000.f;
  float damper_ = 3500.f;
  float camber_ = 0.f;
  float caster_ = 0.f;
  float toe_ = 0.f;
  float springTargetPosition_ = 0.5f;
  float radius_ = 0.34f;
  Ref<Object> model_;
  std::vector<Ref<render::ParticleSystem>> smoke_;

  // Written by the car.
  Ref<CarController> car_;
  glm::vec3 mountPoint_{0.f};
  bool grounded_ = false;
  float suspensionLength_ = 0.f;
  float steerAngle_ = 0.f;
  float spin_ = 0.f;
  float forwardSlip_ = 0.f;
  float sidewaysSlip_ = 0.f;
  bool smoking_ = false;
};

}  // namespace engine::vehicle
