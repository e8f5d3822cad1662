/*
 * Keeps the money label in step with the wallet's update event and turns a watched video into an
 * event of its own. OnStart pulls the first balance, since the event brings only what is raised
 * after subscribing, and starts the two routines that OnDisable stops. A click goes to the ads
 * system with AddRewardedMoney as callback; that raises OnAddRewardedMoney and leaves the
 * crediting to its listeners.
 */
#include "game/garage/money_ui.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "game/core/player_prefs_manager.h"
#include "game/garage/shine_sweep.h"

namespace game {

void MoneyUI::OnEnable() {
  if (_rewardedButton) _rewardedButton->onClick.AddListener(this, &MoneyUI::OnRewardedButtonClick);
  IAPSystem::OnUpdateMoney.Add(this, &MoneyUI::OnUpdateMoney);
}

void MoneyUI::OnDisable() {
  if (_rewardedButton) _rewardedButton->onClick.RemoveListener(this, &MoneyUI::OnRewardedButtonClick);
  IAPSystem::OnUpdateMoney.Remove(this, &MoneyUI::OnUpdateMoney);
  StopRoutine(_rewardedButtonRoutine);
  StopRoutine(_shineRoutine);
}

void MoneyUI::OnStart() {
  _rewardedButtonRoutine = StartRoutine(RewardedButtonCheck());
  if (const IAPSystem* wallet = IAPSystem::Instance()) OnUpdateMoney(wallet->Money());
  if (_cupsValue) _cupsValue->SetText(std::to_string(PlayerPrefsManager::GetInt("Cups", 0)));
  if (_rewardedButtonImage) {
    _shineMaterial = _rewardedButtonImage->OwnMaterial();
    _shineMaterial->SetFloat(ShineLocation, 0.F);
    _shineRoutine = StartRoutine(ShineSweep());
  }
}

void MoneyUI::OnUpdateMoney(int value) {
  if (_moneyValue) _moneyValue->SetText(std::to_string(value));
}

// Looks before it waits, so the button is set on the first pass. The flag is read once per pass:
// after it turns false the loop ends at the next wake-up, up to about a second later.
engine::Routine MoneyUI::RewardedButtonCheck() {
  while (_useRewardedOffer) {
    const AdsSystem* ads = AdsSystem::Instance();
    const bool ready = ads != nullptr && ads->IsReadyToShowRewarded();
    if (ready && _rewardedButtonValue) {
      const IAPSystem* wallet = IAPSystem::Instance();
      _rewardedButtonValue->SetText(PlusSign + std::to_string(wallet != nullptr ? wallet->MoneyRV() : 0) + DollarSign);
    }
    if (_rewardedButton) _rewardedButton->GetObject().SetActive(ready);
    co_await engine::WaitSeconds(kRewardedCheckSeconds);
  }
}

engine::Routine MoneyUI::ShineSweep() {
  while (true) {
    // Written before the step, so the first pass shows the starting value -0.25.
    if (_shineMaterial) _shineMaterial->SetFloat(ShineLocation, _shineEffect);
    _shineEffect = StepShine(_shineEffect, GetWorld().GetClock().DeltaTime());
    co_await engine::NextFrame();
  }
}

void MoneyUI::OnRewardedButtonClick() {
  if (AdsSystem* ads = AdsSystem::Instance()) {
    // The callback is static and holds no pointer to this header, so it does not need the header
    // to be alive when it runs.
    ads->TryToShowRewarded(RewardedPlacementTypes::FreeMoney, &MoneyUI::AddRewardedMoney);
  }
}

void MoneyUI::AddRewardedMoney() {
  const IAPSystem* wallet = IAPSystem::Instance();
  OnAddRewardedMoney.Raise(wallet != nullptr ? wallet->MoneyRV() : 0);
}

}  // namespace game
