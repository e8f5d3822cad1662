/*
 * Forwards development actions to the wallet, the experience manager and the vehicle handling
 * presets, keeping no state of its own.
 */
#include "game/core/dev_manager.h"

#include "engine/core/log.h"
#include "engine/vehicle/handling_settings.h"
#include "game/core/iap_system.h"
#include "game/core/xp_manager.h"

namespace game {

void DevManager::Addmonye() {
  IAPSystem* wallet = IAPSystem::Instance();
  if (wallet == nullptr) {
    engine::LogWarning("[DevManager] No wallet to add money to");
    return;
  }
  // Earn caps the total at MAX_MONEY, so a wallet holding 195000 gains only 5000 here.
  wallet->Earn(kMoney);
}

void DevManager::AddXp() { XPManager::AddXP(kXp); }

void DevManager::ControlSimulator() { engine::vehicle::HandlingSettings::SelectPreset(kSimulatorPreset); }

void DevManager::ControlArcade() { engine::vehicle::HandlingSettings::SelectPreset(kArcadePreset); }

}  // namespace game
