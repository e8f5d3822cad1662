#include "game/core/ads_system.h"

namespace game {

void AdsSystem::AfterInit() {
  GetObject().SetParent(nullptr);
  GetWorld().KeepAcrossScenes(GetObject());
}

}  // namespace game
