/*
 * Switches tuning mode on and off from two buttons. Entering and leaving follow the same order:
 * raise the static event, fade the category bar, swap the buttons, then ask for an interstitial.
 * The tuning windows listen to the exit event and hide themselves, so this code needs no list of
 * them. Between times, the car selector's events decide whether the enter button is visible.
 */
#include "game/garage/tuning_canvas.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_group.h"
#include "game/core/ads_system.h"
#include "game/garage/car_selector_manager.h"
#include "game/garage/tuning_categories_panel.h"

namespace game {

namespace {

constexpr double kFadeSeconds = 0.2;

void SetShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
  // Turns off the button's whole object, so anything attached beneath it disappears as well.
  if (button) button->GetObject().SetActive(shown);
}

void Interstitial(InterstitialPlacementTypes placement) {
  if (AdsSystem* ads = AdsSystem::Instance()) ads->TryToShowInterstitial(placement);
}

}  // namespace

void TuningCanvas::OnEnable() {
  if (_tuningEnterButton) _tuningEnterButton->onClick.AddListener(this, &TuningCanvas::OnEnterTuningClick);
  if (_tuningCloseButton) _tuningCloseButton->onClick.AddListener(this, &TuningCanvas::OnExitTuningClick);
  // The handlers are tied to static events, so each one added here needs its removal in OnDisable.
  CarSelectorManager::OnShowNotBuyedCar.Add(this, &TuningCanvas::OnShowNotBuyedCar);
  CarSelectorManager::OnShowBuyedCar.Add(this, &TuningCanvas::OnShowBuyedCar);
}

void TuningCanvas::OnDisable() {
  if (_tuningEnterButton) _tuningEnterButton->onClick.RemoveListener(this, &TuningCanvas::OnEnterTuningClick);
  if (_tuningCloseButton) _tuningCloseButton->onClick.RemoveListener(this, &TuningCanvas::OnExitTuningClick);
  CarSelectorManager::OnShowNotBuyedCar.Remove(this, &TuningCanvas::OnShowNotBuyedCar);
  CarSelectorManager::OnShowBuyedCar.Remove(this, &TuningCanvas::OnShowBuyedCar);
}

void TuningCanvas::OnEnterTuningClick() {
  OnEnterTuningMode.Raise();
  if (_tuningCategoriesGroup) engine::tween::FadeIn(*_tuningCategoriesGroup, kFadeSeconds);
  SetShown(_tuningEnterButton, false);
  SetShown(_tuningCloseButton, true);
  // The greying is worked out afresh at each entry, because another car may have been selected
  // since the last one. Without a panel in the world the step is skipped.
  if (auto* panel = GetWorld().FindObjectOfType<TuningCategoriesPanel>()) panel->CheckForDisable();
  Interstitial(InterstitialPlacementTypes::EnterTuningMode);
}

void TuningCanvas::OnExitTuningClick() {
  // Each enabled tuning window has Hide attached to this event.
  OnExitTuningMode.Raise();
  if (_tuningCategoriesGroup) engine::tween::FadeOut(*_tuningCategoriesGroup, kFadeSeconds);
  SetShown(_tuningEnterButton, true);
  SetShown(_tuningCloseButton, false);
  Interstitial(InterstitialPlacementTypes::ExitTuningMode);
}

// Only the way in is hidden; the close button is left alone, and tuning mode is not ended here.
void TuningCanvas::OnShowNotBuyedCar() { SetShown(_tuningEnterButton, false); }

void TuningCanvas::OnShowBuyedCar() { SetShown(_tuningEnterButton, true); }

}  // namespace game
