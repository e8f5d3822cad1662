#pragma once

#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/layers.h"
#include "engine/time/routine.h"

namespace engine::physics {
class Rigidbody;
}
namespace services {
class NetworkView;
}

namespace game {

// The trigger under the King arena. The own car falling into it is put back on a free respawn
// spot after 2 s and costs one life; with the last life gone it is destroyed. Each client handles
// only its own car; a car's further entries are ignored while its move is pending.
class KingModeResetZone : public engine::Component {
 public:
  static constexpr double TeleportDelay = 2.0;
  static constexpr glm::vec3 SpotBoxHalfExtents{3.F, 1.F, 3.F};

  struct Destination {
    glm::vec3 position{0.F};
    glm::quat rotation{1.F, 0.F, 0.F, 0.F};
  };

  // Set with the scene.
  std::vector<Destination> teleportDestination;
  engine::physics::LayerMask playerLayer = 0;
  float lifeLossCooldown = 1.F;
  // By network view id: unscaled time of the car's last life loss.
  std::map<int, float> _lastLifeLossAt;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine TeleportWithDelay(engine::Ref<engine::physics::Rigidbody> rb, engine::Ref<services::NetworkView> view,
                                    int viewId);
  [[nodiscard]] bool IsSpotFree(const Destination& spot, const engine::physics::Rigidbody& own) const;
  static void DestroyCar(services::NetworkView& view);

  // View ids whose move is waiting.
  std::vector<int> _pending;
};

}  // namespace game
