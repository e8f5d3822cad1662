#pragma once

#include "engine/core/ref.h"
#include "engine/core/world_local.h"
#include "services/realtime/room_callbacks.h"

namespace game {

// The minimap rig: follows the player's car on the ground, at its own height, never turning.
// One per scene: a second rig removes itself.
class MiniMapManager : public services::RoomCallbacks {
 public:
  [[nodiscard]] static MiniMapManager* Instance() { return instance_->Get(); }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  static inline const engine::WorldLocal<engine::Ref<MiniMapManager>> instance_;
};

}  // namespace game
