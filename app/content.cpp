#include "app/content.h"

#include "game/core/analytics_manager.h"
#include "game/core/user_registration.h"
#include "engine/core/world.h"
#include "scenes/scenes.h"
#include "services/storage/storage.h"
#include "game/vehicle/car_templates.h"

namespace app {

namespace {
// Stands in for the loading curtain until it is built: a finished profile goes on at once.
void LoadRegisteredScene(const std::string& scene) { engine::World::Current().Scenes().LoadScene(scene); }
}  // namespace

void InstallContent(engine::World& world) {
  const engine::World::Scope scope(world);
  services::Storage::Install(world);
  scenes::RegisterAll(world);
  game::RegisterCarTemplates(world);
  game::UserRegistration::OnCompleteRegistration.Add(&LoadRegisteredScene);
  game::AnalyticsManager::AnalyticsActivator::RunBeforeFirstScene(world);
}

}  // namespace app
