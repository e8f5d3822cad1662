/*
 * Runs the garage carousel on two indices: the entry on show and the selected one. Arrow events
 * lead to StepCar, which swaps the visible car and then picks a button state; buying and selecting
 * act on the entry on show. The right to use a car comes from the premium flag, the stored list of
 * owned cars or, for locked cars, the key store. Each state function hides all buy buttons before
 * showing its own. OnStart has to settle both indices before the arrows are updated.
 */
#include "game/garage/car_selector_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/button_feedback.h"
#include "game/core/global_game_constants.h"
#include "game/core/iap_system.h"
#include "game/core/local_cars_data_storage.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/secure_car_keys_manager.h"
#include "game/core/sound_system.h"
#include "game/core/vibrate_system.h"
#include "game/garage/action_car_panel.h"
#include "game/garage/money_text.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"
#include "services/analytics/analytics_clients.h"

namespace game {

namespace {

void Click() {
  if (SoundSystem* sound = SoundSystem::Instance()) sound->TryToClick();
}

void LightPulse() {
  if (VibrateSystem* vibrate = VibrateSystem::Instance()) vibrate->TryToVibrate(VibrationTypes::Light);
}

// A reference left unset is skipped, so callers pass theirs unchecked.
void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// The pointer to member lets one null check serve every flag. A car without a tuning config counts
// as having none of them.
bool Flag(const CarManager& car, bool CarTuningSO::*flag) {
  const CarTuningSO* tuning = car.TuningConfig();
  return tuning != nullptr && tuning->*flag;
}

}  // namespace

// The JSON library finds this by argument-dependent lookup when SendToProductAnalytics converts
// the struct, so it has to stay in the struct's namespace.
void to_json(nlohmann::json& out, const CarSelectorManager::ParamsForReport& params) {
  out = nlohmann::json{{"carName", params.carName}};
}

// The bounds are checked here, so callers may pass any index but must test the result: with three
// entries, -1 and 3 both give nullptr.
CarManager* CarSelectorManager::CarAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  const Cars& entry = _cars[static_cast<std::size_t>(index)];
  return entry.car ? entry.car->GetComponent<CarManager>() : nullptr;
}

void CarSelectorManager::OnEnable() {
  IAPSystem::OnUpdateMoney.Add(this, &CarSelectorManager::OnUpdateMoney);
  ActionCarPanel::OnPreviousCarClick.Add(this, &CarSelectorManager::SetPreviousCar);
  ActionCarPanel::OnNextCarClick.Add(this, &CarSelectorManager::SetNextCar);
}

// Mirrors OnEnable pair by pair. The events are static, so a listener left behind would stay
// registered after this component is gone.
void CarSelectorManager::OnDisable() {
  IAPSystem::OnUpdateMoney.Remove(this, &CarSelectorManager::OnUpdateMoney);
  ActionCarPanel::OnPreviousCarClick.Remove(this, &CarSelectorManager::SetPreviousCar);
  ActionCarPanel::OnNextCarClick.Remove(this, &CarSelectorManager::SetNextCar);
}

void CarSelectorManager::OnStart() {
  // Migration comes before validation so that migrated keys are validated too, and both come
  // before the key check at the end of this method.
  SecureCarKeysManager::MigrateOldKeys();
  SecureCarKeysManager::ValidateAllCarKeys();
  OnEnterMainScene.Raise();

  const std::string key(GlobalGameConstants::SelectedCarKey);
  const std::string cobalt(GlobalGameConstants::CobaltName);
  std::string selected = PlayerPrefsManager::GetString(key, "");
  // An empty saved name marks the first run. The name is stored at once, so the next start takes
  // the other branch.
  const bool firstRun = selected.empty();
  if (firstRun) {
    selected = cobalt;
    PlayerPrefsManager::SaveString(key, selected);
    // The first car is granted as a purchase; the scene lists the free one first.
    if (LocalCarsDataStorage::Instance() != nullptr) BuyCar();
  } else {
    bool listed = false;
    for (int i = 0; i < Count(); ++i) listed = listed || (CarAt(i) != nullptr && CarAt(i)->CarData.name == selected);
    if (!listed) {
      // A blank garage would leave the player without a car to drive.
      engine::LogWarning("[CarSelectorManager] No car \"" + selected + "\" in the garage; " + cobalt + " is selected");
      selected = cobalt;
      PlayerPrefsManager::SaveString(key, selected);
    }
  }

  for (int i = 0; i < Count(); ++i) {
    CarManager* car = CarAt(i);
    if (car != nullptr && car->CarData.name == selected) {
      _currentIndex = _selectedInex = i;
      ShowCar(i);
      SetSelectedCarState();
      if (_currentCarName) _currentCarName->SetText(car->CarData.DisplayedName);
      if (firstRun) engine::LogInfo(car->CarData.DisplayedName);
    } else if (_cars[static_cast<std::size_t>(i)].car) {
      _cars[static_cast<std::size_t>(i)].car->SetActive(false);
    }
  }
  // Both calls read _currentIndex, so they follow the loop. The key check also has to come after
  // SetSelectedCarState, which hides the key button.
  UpdateArrowButtons();
  CheckUnlockKeyForCurrentCar();
}

void CarSelectorManager::ShowCar(int index) {
  CarManager* car = CarAt(index);
  if (car == nullptr) return;
  if (auto* vehicle = car->GetObject().GetComponent<engine::vehicle::CarController>()) {
    engine::vehicle::VehicleManager::SetActivePlayerVehicle(vehicle);
  }
  car->GetObject().SetActive(true);
}

void CarSelectorManager::SetNextCar() { StepCar(1); }

void CarSelectorManager::SetPreviousCar() { StepCar(-1); }

void CarSelectorManager::StepCar(int step) {
  // With three cars and index 2, a step of 1 gives 3 and returns before anything has changed, so
  // there is no feedback either.
  if (_currentIndex + step < 0 || _currentIndex + step >= Count()) return;
  // Remembered so that the old car can be hidden after the new one is on show.
  const int left = _currentIndex;
  _currentIndex += step;
  UpdateArrowButtons();
  ShowCar(_currentIndex);
  if (CarManager* car = CarAt(_currentIndex); car != nullptr && _currentCarName) {
    _currentCarName->SetText(car->CarData.DisplayedName);
  }
  // Provisional: the state function chosen below hides this button again, and SetBuyState then
  // shows the one that fits a locked car.
  CheckUnlockKeyForCurrentCar();
  if (_cars[static_cast<std::size_t>(left)].car) _cars[static_cast<std::size_t>(left)].car->SetActive(false);
  CarManager* car = CarAt(_currentIndex);
  // Tested before ownership, because the selected car is usually owned too and would otherwise get
  // the select button instead of the badge.
  if (_currentIndex == _selectedInex) {
    SetSelectedCarState();
  } else if (car != nullptr && PurchasedCarFinder(car->CarData.name)) {
    SetUnselectedCarState();
  } else {
    // Also takes the key, quest and experience cars, including those already unlocked. This path
    // ends without the button feedback.
    SetBuyState();
    return;
  }
  PlayButtonFeedback();
}


// Premium cars count as owned without a stored record, even when the storage is missing. Car keys
// are not looked at here, which is why SetBuyState asks for them itself.
bool CarSelectorManager::PurchasedCarFinder(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const CarManager* car = CarAt(i);
    if (car != nullptr && car->CarData.name == name && Flag(*car, &CarTuningSO::isPremium)) return true;
  }
  const LocalCarsDataStorage* storage = LocalCarsDataStorage::Instance();
  if (storage == nullptr) return false;
  for (const PurchasedCar& owned : storage->Cars().cars) {
    if (owned.carName == name) return true;
  }
  return false;
}

void CarSelectorManager::SetSelectedCarState() {
  ResetBuyButtons();
  Show(_selectedButton, true);
  Show(_selectButton, false);
  OnShowBuyedCar.Raise();
}

void CarSelectorManager::SetUnselectedCarState() {
  ResetBuyButtons();
  Show(_selectedButton, false);
  Show(_selectButton, true);
  OnShowBuyedCar.Raise();
}

void CarSelectorManager::ResetBuyButtons() {
  Show(_buyButton, false);
  Show(_buyButtonKey, false);
  Show(_buyButtonQuest, false);
  Show(_buyButtonXP, false);
  // Keeps OnUpdateMoney from recolouring the price while no buy button is up; SetBuyState sets it
  // again after its own reset.
  _buyShown = false;
}

// The price label, its colour and the charge in BuyCar all go through here, so they follow the
// same pricing rule.
int CarSelectorManager::PriceOfCurrentCar() const {
  const CarManager* car = CarAt(_currentIndex);
  const CarTuningSO* tuning = car != nullptr ? car->TuningConfig() : nullptr;
  return IAPSystem::GetActualPrice(tuning != nullptr ? static_cast<float>(tuning->OpenPrice) : 0.F);
}

void CarSelectorManager::SetBuyState() {
  Show(_selectedButton, false);
  Show(_selectButton, false);
  ResetBuyButtons();
  const CarManager* car = CarAt(_currentIndex);
  if (car == nullptr) return;
  const std::string& name = car->CarData.name;

  // The flags are ranked: a car with both the key and the quest flag gets the key button. The
  // pointer stays null for a car that is simply for sale.
  const engine::Ref<engine::Object>* lockButton = nullptr;
  if (Flag(*car, &CarTuningSO::isNeedKey)) {
    lockButton = &_buyButtonKey;
  } else if (Flag(*car, &CarTuningSO::isQuest)) {
    lockButton = &_buyButtonQuest;
  } else if (Flag(*car, &CarTuningSO::isXP)) {
    lockButton = &_buyButtonXP;
  }
  if (lockButton != nullptr) {
    // One key store serves all three kinds of lock, so quest and experience cars also open by a
    // key under their name.
    if (SecureCarKeysManager::HasCarKey(name)) {
      if (_currentIndex == _selectedInex) {
        SetSelectedCarState();
      } else {
        SetUnselectedCarState();
      }
      return;
    }
    Show(*lockButton, true);
    OnShowNotBuyedCar.Raise();
    return;
  }

  if (PurchasedCarFinder(name)) {
    SetUnselectedCarState();
    return;
  }
  Show(_buyButton, true);
  _buyShown = true;
  const int price = PriceOfCurrentCar();
  if (_buyButtonPriceText) {
    _buyButtonPriceText->SetText(MoneyText(price));
    const IAPSystem* wallet = IAPSystem::Instance();
    // Without a wallet the price gets the same colour as with too little money.
    _buyButtonPriceText->SetColor(wallet != nullptr && wallet->IsEnoughMoney(price) ? _enoughMoneyColor
                                                                                     : _notEnoughMoneyColor);
  }
  OnShowNotBuyedCar.Raise();
}

void CarSelectorManager::UpdateArrowButtons() {
  // With three cars, index 0 raises false then true and index 2 raises true then false. An empty
  // list raises false twice.
  OnChangePreviousCarButtonState.Raise(_currentIndex > 0);
  OnChangeNextCarButtonState.Raise(_currentIndex + 1 < Count());
}

void CarSelectorManager::ShowLockButton(bool locked, const engine::Ref<engine::Object>& button) {
  Show(button, false);
  if (locked) Show(button, true);
}

// Touches the key button alone. A missing car counts as not locked and leaves the button hidden;
// the quest and experience checks below work the same way.
void CarSelectorManager::CheckUnlockKeyForCurrentCar() {
  const CarManager* car = CarAt(_currentIndex);
  ShowLockButton(car != nullptr && Flag(*car, &CarTuningSO::isNeedKey) && !SecureCarKeysManager::HasCarKey(car->CarData.name),
                 _buyButtonKey);
}

void CarSelectorManager::CheckUnlockQuestForCurrentCar() {
  const CarManager* car = CarAt(_currentIndex);
  ShowLockButton(car != nullptr && Flag(*car, &CarTuningSO::isQuest) && !SecureCarKeysManager::HasCarKey(car->CarData.name),
                 _buyButtonQuest);
}

void CarSelectorManager::CheckUnlockXPForCurrentCar() {
  const CarManager* car = CarAt(_currentIndex);
  ShowLockButton(car != nullptr && Flag(*car, &CarTuningSO::isXP) && !SecureCarKeysManager::HasCarKey(car->CarData.name),
                 _buyButtonXP);
}

bool CarSelectorManager::BuyCar() {
  const CarManager* car = CarAt(_currentIndex);
  // An owned or premium car ends here with a pulse alone, so it cannot be charged twice.
  if (car == nullptr || PurchasedCarFinder(car->CarData.name)) {
    LightPulse();
    return false;
  }
  const std::string name = car->CarData.name;
  const int price = PriceOfCurrentCar();
  IAPSystem* wallet = IAPSystem::Instance();
  LocalCarsDataStorage* storage = LocalCarsDataStorage::Instance();
  bool bought = false;
  if (wallet != nullptr && wallet->IsEnoughMoney(price)) {
    // Stored first, then charged: a car the save file never took is never paid for.
    if (storage == nullptr) {
      engine::LogError("[CarSelectorManager] No owned-cars system; " + name + " was not bought");
    } else if (!storage->BuyCar(name)) {
      // Taken back even though the store reported failure, so that no partial record can count as
      // ownership.
      storage->TakeBackCar(name);
      engine::LogError("[CarSelectorManager] " + name + " could not be stored as owned; nothing was charged");
    } else if (!wallet->Spend(price)) {
      storage->TakeBackCar(name);
      engine::LogError("[CarSelectorManager] " + name + " could not be charged; it is not owned");
    } else {
      // Buying does not select: _selectedInex stays as it was and the player gets the select
      // button. On the first run OnStart sets the selected state afterwards.
      SetUnselectedCarState();
      SendToProductAnalytics(name);
      bought = true;
    }
  } else {
    Click();
    OnNotEnoughMoney.Raise();
  }
  LightPulse();
  return bought;
}

void CarSelectorManager::SendToProductAnalytics(const std::string& carName) {
  const nlohmann::json params = ParamsForReport{carName};
  services::ProductAnalyticsClient::Current().ReportEvent("Buy car", params.dump());
}

void CarSelectorManager::SelectCar() {
  const CarManager* car = CarAt(_currentIndex);
  if (car == nullptr) return;
  // The name is stored rather than the index, so the selection survives a change in the order of
  // the list.
  PlayerPrefsManager::SaveString(std::string(GlobalGameConstants::SelectedCarKey), car->CarData.name);
  _selectedInex = _currentIndex;
  SetSelectedCarState();
  PlayButtonFeedback();
}

void CarSelectorManager::OpenShop() {
  Click();
  OnNotEnoughMoney.Raise();
}

// The passed value is ignored; the colour is worked out again from the wallet and the price of the
// car on show.
void CarSelectorManager::OnUpdateMoney(int /*value*/) {
  if (!_buyShown || !_buyButtonPriceText) return;
  const IAPSystem* wallet = IAPSystem::Instance();
  _buyButtonPriceText->SetColor(wallet != nullptr && wallet->IsEnoughMoney(PriceOfCurrentCar()) ? _enoughMoneyColor
                                                                                                   : _notEnoughMoneyColor);
}

}  // namespace game
