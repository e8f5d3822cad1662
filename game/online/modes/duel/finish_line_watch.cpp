/*
 * Measures each networked car against the finish line in the line's own axes and records its
 * owner's actor number the first time the car passes.
 */
#include "game/online/modes/duel/finish_line_watch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/vehicle/car_controller.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"

namespace game {

bool FinishLineWatch::AtLine(const engine::Collider& line, const glm::vec3& position) {
  const engine::Transform& transform = line.GetTransform();
  const auto* box = dynamic_cast<const engine::physics::BoxCollider*>(&line);
  // A collider that is not a box counts as a point at its centre.
  const glm::vec3 half = box != nullptr ? box->Size() * transform.LossyScale() * 0.5F : glm::vec3(0.F);
  // Only the rotation is undone, not the scale, so the offset stays in metres like half and
  // NearMetres.
  const glm::vec3 offset = glm::inverse(transform.Rotation()) * (position - transform.TransformPoint(line.Center()));
  // Height does not matter: a car may bounce over the line.
  const float beside = std::max(std::abs(offset.x) - half.x, 0.F);
  // With half.z at 1, offset.z of -15 leaves 14 m to go, and +300 leaves 0.
  const float shortOf = std::max(-half.z - offset.z, 0.F);
  return std::hypot(beside, shortOf) <= NearMetres;
}

void FinishLineWatch::Look(const engine::Collider& line, const services::RoomClient& client) {
  for (const services::NetworkView* view : client.Views()) {
    const int owner = view->OwnerActorNumber();
    if (seen_.contains(owner)) continue;
    const auto* car = view->GetObject().GetComponentInChildren<engine::vehicle::CarController>();
    if (car != nullptr && AtLine(line, car->GetTransform().Position())) seen_.insert(owner);
  }
}

}  // namespace game
