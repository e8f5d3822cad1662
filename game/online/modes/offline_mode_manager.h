#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace game {

// The offline city: puts the selected car at a random spawn point, facing the world's forward,
// and on respawn swaps it for a fresh copy at a clear spot near where it stood.
class OfflineModeManager : public engine::Component {
 public:
  static constexpr glm::vec3 SafeBoxHalfExtents{4.F, 2.F, 8.F};

  std::vector<engine::Ref<engine::Object>> _spawnPoints;
  bool _enableGizmosMode = false;
  float _gizmodRadius = 1.F;
  int _spawnPointNumber = 0;

  // Once, with the first car.
  static inline const engine::StaticEvent<engine::Transform&> OnCreatePlayer;

  [[nodiscard]] bool IsSpawnPositionSafe(const glm::vec3& position) const;
  [[nodiscard]] glm::vec3 GetSafeSpawnPosition(const glm::vec3& around) const;
  void Respawn();
  // Editor aid: names the points "Car Spawn Point N".
  void DrawGizmos();

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Object* CreateCar(const glm::vec3& position);
};

}  // namespace game
