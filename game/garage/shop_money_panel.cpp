/*
 * Fills in the free-money tile, runs the shine over its button and turns a click into a request
 * for a rewarded video. Show refreshes the texts and restarts the sweep, which then runs a step
 * each frame until Hide stops it. A watched video comes back through a static callback that
 * announces the amount to the event's listeners.
 */
#include "game/garage/shop_money_panel.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/localization.h"
#include "engine/ui/text_label.h"
#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "game/garage/money_text.h"
#include "game/garage/shine_sweep.h"

namespace game {

void ShopMoneyPanel::OnEnable() {
  if (_buyButton) _buyButton->onClick.AddListener(this, &ShopMoneyPanel::OnBuyButtonClick);
}

void ShopMoneyPanel::OnDisable() {
  if (_buyButton) _buyButton->onClick.RemoveListener(this, &ShopMoneyPanel::OnBuyButtonClick);
}

void ShopMoneyPanel::OnStart() { Initialize(); }

void ShopMoneyPanel::Initialize() {
  engine::ui::Localization& texts = engine::ui::Localization::Of(GetWorld());
  if (_placementNameText) _placementNameText->SetText(texts.GetText(_placementLocalName));
  if (_buyButtonText) _buyButtonText->SetText(texts.GetText("money.free"));
  const IAPSystem* wallet = IAPSystem::Instance();
  // With no wallet the tile shows the text for 0.
  if (_placementAmountText) _placementAmountText->SetText(MoneyText(wallet != nullptr ? wallet->MoneyRV() : 0));
}

void ShopMoneyPanel::Show() {
  Initialize();
  if (!_buyButtonImage) return;
  // The button's own material is fetched at the first show and kept for later ones.
  if (!_shineMaterial) _shineMaterial = _buyButtonImage->OwnMaterial();
  _shineMaterial->SetFloat(ShineLocation, 0.F);
  // A new show starts the sweep over; two never run on one tile.
  StopRoutine(_shineRoutine);
  _shineEffect = kShineStart;
  _shineRoutine = StartRoutine(ShineSweep());
}

void ShopMoneyPanel::Hide() { StopRoutine(_shineRoutine); }

bool ShopMoneyPanel::IsShining() const { return _shineRoutine.IsRunning(); }

// The loop has no end of its own: it runs until its handle is stopped, and each frame draws the
// position before advancing it.
engine::Routine ShopMoneyPanel::ShineSweep() {
  while (true) {
    if (_shineMaterial) _shineMaterial->SetFloat(ShineLocation, _shineEffect);
    _shineEffect = StepShine(_shineEffect, GetWorld().GetClock().DeltaTime());
    co_await engine::NextFrame();
  }
}

void ShopMoneyPanel::OnBuyButtonClick() {
  if (AdsSystem* ads = AdsSystem::Instance()) {
    // The callback is a static method, so it holds no pointer to this tile and does not need it to
    // exist when the video ends.
    ads->TryToShowRewarded(RewardedPlacementTypes::FreeMoney, &ShopMoneyPanel::AddRewardedMoney);
  }
}

void ShopMoneyPanel::AddRewardedMoney() {
  const IAPSystem* wallet = IAPSystem::Instance();
  // Only announces the amount, read afresh at this moment; crediting it is left to the listeners.
  OnAddRewardedMoney.Raise(wallet != nullptr ? wallet->MoneyRV() : 0);
}

}  // namespace game
