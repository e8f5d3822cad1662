#include "game/core/initializer.h"

#include "game/core/secure_car_keys_manager.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "services/storage/storage.h"

namespace game {

void Initializer::AfterInit() {
  SingletonBehaviour::AfterInit();
  engine::LogInfo("AfterInit");
  // The save file is opened with the world's stores; reaching it here fails loudly if it is not.
  services::Storage::Current();
  GetWorld().SetTargetFrameRate(TargetFrameRate);
  // The log is always on in this runtime; nothing to switch.
  engine::tween::Tweens::Current().SetCapacity(TweenCapacity, SequenceCapacity);
  SecureCarKeysManager::MigrateOldKeys();
  SecureCarKeysManager::ValidateAllCarKeys();
}

}  // namespace game
