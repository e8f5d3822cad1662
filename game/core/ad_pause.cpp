/*
 * Listens for the ad system's signal while enabled and shows the popup, whose button pays the
 * reward, requests the interstitial and closes it again. Show and Hide both go through SetUp, so
 * drawing and input change together.
 */
#include "game/core/ad_pause.h"

#include "game/core/ads_system.h"
#include "game/core/iap_system.h"
#include "engine/core/log.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_receiver.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"

namespace game {

namespace {
constexpr double kFadeIn = 1.0;
}  // namespace

// Must mirror the Remove in OnDisable, with the same object and method, so that a disabled popup
// gets no signals.
void AdPause::OnEnable() { AdsSystem::OnNeedToShowAdPause.Add(this, &AdPause::TryToShowAdPause); }

void AdPause::OnDisable() { AdsSystem::OnNeedToShowAdPause.Remove(this, &AdPause::TryToShowAdPause); }

void AdPause::OnStart() {
  engine::ui::Localization& texts = engine::ui::Localization::Of(GetWorld());
  if (_header) _header->SetText(texts.GetText("AdPause_Header"));
  if (_desc) _desc->SetText(texts.GetText("AdPause_Desc"));
  if (_continueText) _continueText->SetText(texts.GetText("iap.ok"));
  if (_continueButton) {
    _continueButton->onClick.AddListener(this, &AdPause::OnContinueButtonClick);
  } else {
    engine::LogWarning("[AdPause] No continue button: the popup cannot be closed");
  }
}

void AdPause::TryToShowAdPause() {
  // A shown popup ignores the signal unless the pause flag is set; a low-end device ignores it in
  // every state.
  if ((_isActive && !_isPauseActive) || AdsSystem::IsLowEndDevice()) return;
  Show();
}

void AdPause::Show() {
  _isActive = true;
  if (_group) {
    // Alpha goes to 0 before SetUp enables the canvas, so the popup doesn't flash at its old
    // alpha.
    _group->SetAlpha(0);
    engine::tween::FadeTo(*_group, 1, kFadeIn);
  }
  SetUp(true);
}

void AdPause::Hide() {
  // No fade out: the canvas goes at once and the alpha stays where it was.
  _isActive = false;
  SetUp(false);
}

void AdPause::SetUp(bool shown) {
  if (_canvas) _canvas->SetEnabled(shown);
  if (_raycaster) _raycaster->SetEnabled(shown);
  if (_group) {
    _group->SetBlocksRaycasts(shown);
    _group->SetInteractable(shown);
  }
}

void AdPause::OnContinueButtonClick() {
  AdsSystem* ads = AdsSystem::Instance();
  if (ads == nullptr) {
    engine::LogWarning("[AdPause] No ad system: no reward and no ad");
  } else {
    // Paid before the ad is asked for: a refused or failed ad still leaves the reward paid.
    if (ads->IsReadyToShowInterstitial()) {
      if (IAPSystem* wallet = IAPSystem::Instance()) {
        wallet->Earn(_rewardValue);
      } else {
        engine::LogWarning("[AdPause] No wallet: the reward is not paid");
      }
    }
    // Asked for even when no interstitial was ready and nothing was paid. The timer is cleared in
    // both cases.
    ads->TryToShowInterstitial(InterstitialPlacementTypes::AdPause);
    ads->ClearAdsTimer();
  }
  // Reached on every path, so the popup closes even without an ad system or wallet.
  Hide();
}

}  // namespace game
