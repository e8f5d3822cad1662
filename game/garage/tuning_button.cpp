/*
 * Keeps a tuning category button in step with the car on show and passes its clicks on. The car
 * selector's two events switch the button between usable and closed, with the closed text shown in
 * the second case. A click asks for an ad that fits the button's type, then raises that type for
 * listeners.
 */
#include "game/garage/tuning_button.h"

#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/core/ads_system.h"
#include "game/garage/car_selector_manager.h"

namespace game {

void TuningButton::OnEnable() {
  // These events are static and outlive the button, so OnDisable has to remove the same handlers.
  CarSelectorManager::OnShowBuyedCar.Add(this, &TuningButton::EnableTuningButton);
  CarSelectorManager::OnShowNotBuyedCar.Add(this, &TuningButton::DisableTuningButton);
  if (_button) _button->onClick.AddListener(this, &TuningButton::OnTuningButtonClick);
}

void TuningButton::OnDisable() {
  CarSelectorManager::OnShowBuyedCar.Remove(this, &TuningButton::EnableTuningButton);
  CarSelectorManager::OnShowNotBuyedCar.Remove(this, &TuningButton::DisableTuningButton);
  if (_button) _button->onClick.RemoveListener(this, &TuningButton::OnTuningButtonClick);
}

// The button and its closed text change together and in opposite directions; either may be unset.
void TuningButton::EnableTuningButton() {
  if (_button) _button->SetInteractable(true);
  if (_accessClosedText) _accessClosedText->SetEnabled(false);
}

void TuningButton::DisableTuningButton() {
  if (_button) _button->SetInteractable(false);
  if (_accessClosedText) _accessClosedText->SetEnabled(true);
}

void TuningButton::OnTuningButtonClick() {
  AdsSystem* ads = AdsSystem::Instance();
  if (ads != nullptr) {
    switch (_type) {
      case TuningTypes::Suspension: ads->TryToShowInterstitial(InterstitialPlacementTypes::Car_Suspension); break;
      case TuningTypes::Color: ads->TryToShowInterstitial(InterstitialPlacementTypes::Car_Color); break;
      case TuningTypes::Tuning: ads->TryToShowInterstitial(InterstitialPlacementTypes::Car_Tuning); break;
      case TuningTypes::Number: ads->TryToShowInterstitial(InterstitialPlacementTypes::Car_Number); break;
      // None asks for no ad, but its click is still raised below.
      case TuningTypes::None: break;
    }
  }
  // Raised whether or not an ad was requested, so the click works without an ads system too.
  OnTuningButtonClicked.Raise(_type);
}

}  // namespace game
