/*
 * Prepares a car's body for King rooms and answers hammer hits with an impulse. Both start
 * callbacks lead to TryApplyKingMass, which sets fixed values, so running it twice or in either
 * order leaves the same body. Collisions take a separate path that does not look at the game mode:
 * hammer test, ownership test, then a push at the first contact point or, without contacts, away
 * from the hitter.
 */
#include "game/online/modes/king/king_mode_vehicle_tuner.h"

#include <glm/glm.hpp>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/crash_hammer.h"
#include "game/online/net/room_mode.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

// A hammer is known by its tag on the touched object or on the object holding its rigidbody, or by
// a CrashHammer component on a parent of the touched object.
bool IsHammer(const engine::Collision& collision) {
  engine::Object& other = collision.GetObject();
  if (other.Tag() == KingModeVehicleTuner::HammerTag) return true;
  if (const auto* body = collision.GetRigidbody(); body != nullptr && body->GetObject().Tag() == KingModeVehicleTuner::HammerTag) {
    return true;
  }
  for (engine::Object* at = other.Parent(); at != nullptr; at = at->Parent()) {
    if (at->GetComponent<engine::vehicle::CrashHammer>() != nullptr) return true;
  }
  return false;
}

}  // namespace

void KingModeVehicleTuner::OnStart() { TryApplyKingMass(); }

void KingModeVehicleTuner::OnNetworkInstantiate(services::NetworkView& /*view*/) { TryApplyKingMass(); }

void KingModeVehicleTuner::TryApplyKingMass() {
  const services::RoomClient& client = services::RoomClient::Of(GetWorld());
  if (!client.InRoom() || RoomGameMode(client) != "king") return;
  auto* body = GetObject().GetComponent<engine::physics::Rigidbody>();
  if (body == nullptr) return;
  body->SetMass(kingMass);
  body->SetCollisionDetection(engine::physics::CollisionDetection::ContinuousDynamic);
  engine::LogInfo(fmt::format("[KingTuner] {} mass set to {}", GetObject().Name(), kingMass));
}

void KingModeVehicleTuner::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsHammer(collision)) return;
  const services::RoomClient& client = services::RoomClient::Of(GetWorld());
  if (client.InRoom() && client.IsConnected()) {
    // Ownership matters only while connected in a room; offline, or on a car without a view, the
    // push is applied here.
    const auto* view = GetObject().GetComponentInParent<services::NetworkView>(true);
    if (view != nullptr && !view->IsMine()) return;
  }
  auto* body = GetObject().GetComponentInParent<engine::physics::Rigidbody>(true);
  if (body == nullptr) return;
  if (!collision.contacts.empty()) {
    const engine::ContactPoint& contact = collision.contacts.front();
    body->AddForceAtPosition(-contact.normal * hammerHitForce, contact.point, engine::physics::ForceMode::Impulse);
    return;
  }
  const engine::physics::Rigidbody* otherBody = collision.GetRigidbody();
  const glm::vec3 from = otherBody != nullptr ? otherBody->GetObject().GetTransform().Position()
                                               : collision.GetObject().GetTransform().Position();
  glm::vec3 direction = GetTransform().Position() - from;
  // Normalizing a near-zero vector would divide by zero, so coinciding positions give no push.
  // Otherwise an offset of (3, 0, -4) has length 5 and becomes (0.6, 0, -0.8), an impulse of
  // (30000, 0, -40000) at the default force.
  direction = glm::length(direction) > 0.00001F ? glm::normalize(direction) : glm::vec3(0.F);
  // A push through the centre of mass moves the car without spinning it.
  body->AddForceAtPosition(direction * hammerHitForce, body->WorldCenterOfMass(), engine::physics::ForceMode::Impulse);
}

}  // namespace game
