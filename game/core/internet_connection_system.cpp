#include "game/core/internet_connection_system.h"

namespace game {

void InternetConnectionSystem::AfterInit() {
  GetObject().SetParent(nullptr);
  GetWorld().KeepAcrossScenes(GetObject());
}

}  // namespace game
