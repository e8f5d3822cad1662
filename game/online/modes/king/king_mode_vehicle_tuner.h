#pragma once

#include "engine/core/component.h"
#include "services/realtime/network_view.h"

namespace game {

// On every car: in King rooms the car is heavy and detects collisions continuously, so pushing
// cars do not pass through each other; on any car a hit by a swinging hammer becomes a strong
// push, applied only by the client that owns the car (the stream carries it to the others).
class KingModeVehicleTuner : public engine::Component, public services::InstantiateObserver {
 public:
  static constexpr const char* HammerTag = "Hammer";

  float kingMass = 1000.F;
  float hammerHitForce = 50000.F;

  void TryApplyKingMass();
  void OnNetworkInstantiate(services::NetworkView& view) override;

 protected:
  void OnStart() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
