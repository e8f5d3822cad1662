#include "app/content.h"

#include "engine/core/world.h"
#include "scenes/scenes.h"
#include "services/storage/storage.h"

namespace app {

void InstallContent(engine::World& world) {
  services::Storage::Install(world);
  scenes::RegisterAll(world);
}

}  // namespace app
