#include "game/online/world/collectable_keys.h"

#include "engine/core/log.h"
#include "game/core/secure_car_keys_manager.h"
#include "services/storage/storage.h"

namespace game {

namespace {
void GrantCar(const char* carName) {
  if (!SecureCarKeysManager::SetCarKey(carName, 1)) engine::LogError(std::string("[Keys] Could not store the key of ") + carName);
}
}  // namespace

void KeyCollectable::Grant() { GrantCar("Supra"); }
void KeyCollectableM8::Grant() { GrantCar("BMWM8"); }
void KeyCollectableAMG::Grant() { GrantCar("AMG GT"); }
void KeyCollectable911::Grant() { GrantCar("911"); }
void KeyCollectableCLS::Grant() { GrantCar("CLS 63"); }

void KeyCollectableChiron::Grant() {
  auto& prefs = services::Storage::Current().Prefs();
  prefs.SetInt(QuestKeyName, 1);
  // Written at once, like the car keys: a found key is not lost to a killed app.
  if (!prefs.Save()) engine::LogError("[Keys] Could not store the key ch");
}

}  // namespace game
