/*
 * Turns a car's fall into a delayed respawn and, during a race, a lost life. The trigger callback
 * narrows each contact to this client's own car and starts a routine, which waits, picks a spot,
 * moves the body and only then charges the manager. Both share the car's network view id as key:
 * the pending list spans the wait, the time map spaces accepted entries.
 */
#include "game/online/modes/king/king_mode_reset_zone.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

services::NetworkView* ViewInParents(engine::Object& object) {
  for (engine::Object* at = &object; at != nullptr; at = at->Parent()) {
    if (auto* view = at->GetComponent<services::NetworkView>()) return view;
  }
  return nullptr;
}

}  // namespace

// The view is looked up from the rigidbody's object upwards, so several colliders of one car give
// the same key and count as one fall. The pending check covers the wait; the branch for a player
// already out adds nothing to that list, so there the cooldown alone stops a second destroy.
void KingModeResetZone::OnTriggerEnter(engine::Collider& other) {
  if (!engine::physics::Layers::Contains(playerLayer, other.GetObject().Layer())) return;
  engine::physics::Rigidbody* rb = other.AttachedRigidbody();
  if (rb == nullptr) return;
  services::NetworkView* view = ViewInParents(rb->GetObject());
  if (view == nullptr || !view->IsMine()) return;
  const int key = view->ViewId();
  if (std::find(_pending.begin(), _pending.end(), key) != _pending.end()) return;
  const float now = static_cast<float>(GetWorld().GetClock().UnscaledTime());
  // With the default 1 s, an entry at 10.0 makes one at 10.4 ignored, while one at 11.0 passes.
  if (const auto last = _lastLifeLossAt.find(key); last != _lastLifeLossAt.end() && now - last->second < lifeLossCooldown) {
    return;
  }
  _lastLifeLossAt[key] = now;
  KingModeManager* manager = KingModeManager::Instance();
  if (manager == nullptr || manager->IsLocalAlive()) {
    _pending.push_back(key);
    StartRoutine(TeleportWithDelay(rb, view, key));
    return;
  }
  engine::LogInfo("[KingZone] Already out of lives -> destroy vehicle");
  DestroyCar(*view);
}

void KingModeResetZone::DestroyCar(services::NetworkView& view) {
  engine::World& world = view.GetWorld();
  services::RoomClient& client = services::RoomClient::Of(world);
  if (client.InRoom() && client.IsConnected()) {
    client.Destroy(view.GetObject());
  } else {
    world.Destroy(view.GetObject());
  }
}

// The box is centred 1 above the spot with half height 1, so an unrotated one spans heights 0 to 2
// over a 6 by 6 area. Colliders without a rigidbody and the car's own do not block.
bool KingModeResetZone::IsSpotFree(const Destination& spot, const engine::physics::Rigidbody& own) const {
  const glm::vec3 centre = spot.position + glm::vec3(0, 1, 0);
  for (engine::Collider* collider : engine::physics::PhysicsWorld::Of(GetWorld())
                                        .OverlapBox(centre, SpotBoxHalfExtents, spot.rotation, playerLayer,
                                                    engine::physics::QueryTriggers::Ignore)) {
    const engine::physics::Rigidbody* body = collider->AttachedRigidbody();
    if (body != nullptr && body != &own) return false;
  }
  return true;
}

engine::Routine KingModeResetZone::TeleportWithDelay(engine::Ref<engine::physics::Rigidbody> rb,
                                                     engine::Ref<services::NetworkView> view, int viewId) {
  co_await engine::WaitSeconds(TeleportDelay);
  // Cleared before the early exits below; an id left in the list would have its later falls
  // ignored.
  std::erase(_pending, viewId);
  // The car went meanwhile (left, destroyed): nothing to move, no life to take.
  if (!rb || !view) co_return;
  if (teleportDestination.empty()) co_return;
  const int count = static_cast<int>(teleportDestination.size());
  // One draw, then onward from it: every spot is tried once.
  const int start = GetWorld().GetRandom().Range(0, count);
  int chosen = -1;
  for (int i = 0; i < count; ++i) {
    // With 4 spots and a start of 2 the order is 2, 3, 0, 1.
    const int index = (i + start) % count;
    if (IsSpotFree(teleportDestination[static_cast<std::size_t>(index)], *rb)) {
      chosen = index;
      break;
    }
  }
  // With every spot taken, chosen stays -1 and the first spot is used.
  const Destination& spot = teleportDestination[static_cast<std::size_t>(std::max(chosen, 0))];
  rb->SetPosition(spot.position);
  rb->SetRotation(spot.rotation);
  rb->SetVelocity(glm::vec3(0.F));
  rb->SetAngularVelocity(glm::vec3(0.F));
  engine::physics::PhysicsWorld::Of(GetWorld()).SyncTransforms();
  if (chosen >= 0) {
    engine::LogInfo(fmt::format("[KingZone] Teleported to free spot index {} after delay", chosen));
  } else {
    engine::LogWarning("[KingZone] No free teleport spot found, used fallback after delay");
  }
  KingModeManager* manager = KingModeManager::Instance();
  // Before the race a fall only brings the car back.
  if (manager == nullptr || !manager->_raceStarted) co_return;
  manager->LoseLife(1);
  // Read after the life is taken, so the fall that costs the last one also removes the car.
  if (!manager->IsLocalAlive() && view) {
    engine::LogInfo("[KingZone] Lives reached 0 -> destroy vehicle");
    DestroyCar(*view);
  }
}

}  // namespace game
