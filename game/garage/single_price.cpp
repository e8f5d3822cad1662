/*
 * Charges one price and reports whether it went through, so a caller should apply its purchase
 * only on true.
 */
#include "game/garage/single_price.h"

#include <string>

#include "engine/core/log.h"
#include "game/core/iap_system.h"
#include "game/core/sound_system.h"
#include "game/core/vibrate_system.h"

namespace game {

bool PayForSave(int price, const engine::StaticEvent<>& notEnoughMoney, const char* tag) {
  IAPSystem* wallet = IAPSystem::Instance();
  SoundSystem* sound = SoundSystem::Instance();
  bool paid = false;
  if (wallet != nullptr && wallet->IsEnoughMoney(price)) {
    // Plays before the charge, so it is heard even when Spend then refuses.
    if (sound != nullptr) sound->TryToBuy();
    paid = wallet->Spend(price);
    if (!paid) engine::LogError(std::string(tag) + " The price could not be charged; nothing was stored");
  } else {
    if (sound != nullptr) sound->TryToClick();
    // A missing wallet ends up here too, just like too little money.
    notEnoughMoney.Raise();
  }
  if (VibrateSystem* vibrate = VibrateSystem::Instance()) vibrate->TryToVibrate(VibrationTypes::Light);
  return paid;
}

}  // namespace game
