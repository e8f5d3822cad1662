/*
 * Moves, turns and lights scene props through small components that share no state. Two react to a
 * collider entering their trigger, two set a rotation per frame or physics step, one runs an
 * endless light cycle and one fits a flare to the camera. A missing target is skipped.
 */
#include "game/online/world/simple_props.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"

namespace game {

void Teleport::OnTriggerEnter(engine::Collider& other) {
  if (!engine::physics::Layers::Contains(playerLayer, other.GetObject().Layer())) return;
  engine::LogInfo("Teleport");
  engine::physics::Rigidbody* body = other.AttachedRigidbody();
  // The log line above appears even when nothing is moved, as for a collider without a rigidbody.
  if (body == nullptr || !teleportDestination) return;
  const engine::Transform& destination = teleportDestination->GetTransform();
  body->SetPosition(destination.Position());
  body->SetRotation(destination.Rotation());
  // Without this the body would leave the destination at the speed it came in with.
  body->SetVelocity(glm::vec3(0.F));
  body->SetAngularVelocity(glm::vec3(0.F));
}

void BallTeleport::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetObject().CompareTag(ballTag)) return;
  // Each entry starts its own wait, so a ball that enters twice within the delay is sent back
  // twice.
  StartRoutine(SendBack(engine::Ref<engine::Object>(other.GetObject())));
}

engine::Routine BallTeleport::SendBack(engine::Ref<engine::Object> ball) {
  co_await engine::WaitSeconds(delay);
  // Ball or target may have been destroyed during the wait.
  if (!ball || !teleportTarget) co_return;
  auto* body = ball->GetComponent<engine::physics::Rigidbody>();
  if (body != nullptr) {
    body->SetPosition(teleportTarget->GetTransform().Position());
    body->Sleep();
  } else {
    ball->GetTransform().SetPosition(teleportTarget->GetTransform().Position());
  }
}

void SwingRotationX::OnUpdate() {
  const double t = GetWorld().GetClock().Time();
  // Taken from the clock and not added up, so it cannot drift. With amplitude 5 and frequency 1 it
  // is 5 degrees at 0.25 s and -5 at 0.75 s.
  const auto angle = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * t));
  // Local Y and Z angles are overwritten with 0.
  GetTransform().SetLocalEulerAngles({angle, 0, 0});
}

void RotateAroundY::OnFixedUpdate() {
  const auto degrees = static_cast<float>(rotationSpeed * GetWorld().GetClock().FixedDeltaTime());
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
  // The turn stands on the left, which makes it about the world axis; on the right it would follow
  // the prop's own tilt.
  GetTransform().SetRotation(turn * GetTransform().Rotation());
}

void StarcLight::OnStart() { StartRoutine(Cycle()); }

void StarcLight::Show(const engine::Ref<engine::Object>& lit) {
  for (const auto* lamp : {&Red, &Yellow, &Green}) {
    // The other lamps go dark in the same pass, and an empty lit turns all of them off.
    if (*lamp) (*lamp)->SetActive(*lamp == lit);
  }
}

engine::Routine StarcLight::Cycle() {
  for (;;) {
    Show(Red);
    co_await engine::WaitSeconds(8);
    Show(Yellow);
    co_await engine::WaitSeconds(1);
    Show(Green);
    co_await engine::WaitSeconds(8);
    Show(Yellow);
    co_await engine::WaitSeconds(1);
  }
}

void LSController::OnStart() {
  lensFlare = GetObject().GetComponent<engine::render::LensFlare>();
  _light = GetObject().GetComponent<engine::render::Light>();
  mainCamera = GetWorld().Find("Camera");
}

void LSController::OnUpdate() {
  if (!lensFlare) return;
  if (mainCamera) {
    // The size falls with distance: with the defaults it is 10 at 5 units, 5 at 10 units and 1 at
    // 50.
    const float distance = glm::distance(GetTransform().Position(), mainCamera->GetTransform().Position());
    // Right on the camera the flare would be infinite; it keeps its last size instead.
    if (distance > 0.F) lensFlare->SetScale(baseScale * baseDistance / distance);
  }
  if (_light) lensFlare->SetIntensity(defaultScale * _light->Intensity() * flareMultiplier);
}

}  // namespace game
