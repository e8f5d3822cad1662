/*
 * Runs a world's installers in a fixed order, storage first and the analytics activator last, and
 * separately fills in room service options without creating a service.
 */
#include "app/content.h"

#include "engine/core/world.h"
#include "game/core/analytics_manager.h"
#include "game/online/net/master_properties.h"
#include "game/online/world/world_templates.h"
#include "game/vehicle/car_templates.h"
#include "scenes/driving_hud.h"
#include "scenes/scenes.h"
#include "services/storage/storage.h"

namespace app {

void InstallContent(engine::World& world) {
  // Held until the function returns, so every installer below runs inside this world's scope.
  const engine::World::Scope scope(world);
  services::Storage::Install(world);
  scenes::RegisterAll(world);
  game::RegisterCarTemplates(world);
  game::RegisterWorldTemplates(world);
  scenes::InstallRadialBlur(world);
  game::AnalyticsManager::AnalyticsActivator::RunBeforeFirstScene(world);
}

services::LocalRoomService::Options RoomServiceOptions(services::LocalRoomService::Options options) {
  // Replaces any list the caller had set; the other options pass through unchanged.
  options.masterOnlyRoomProperties.assign(game::MasterOnlyRoomProperties.begin(), game::MasterOnlyRoomProperties.end());
  return options;
}

}  // namespace app
