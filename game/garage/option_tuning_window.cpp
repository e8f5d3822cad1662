/*
 * Runs the preview, buy and take cycle for one part of the car, reaching its prices, flags and key
 * suffix through part_. A click moves _currentIndex and previews it; take and buy then act on that
 * index, and SaveCurrentIndex stores it and applies it to the car. Until then the preferences
 * still hold the earlier choice, so closing reloads that and previews it over the trial look.
 * Ownership lives in the save file and the chosen index in the preferences, and the two are
 * written separately.
 */
#include "game/garage/option_tuning_window.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/core/iap_system.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/save_system.h"
#include "game/garage/money_text.h"
#include "game/garage/paid_preferences.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

namespace {

// Points into the live save data, so a flag changed through it is what the next Save writes. Null
// without a save system or an entry under the car's name.
CarTuningData* EntryOf(const CarManager& car) {
  SaveSystem* save = SaveSystem::Instance();
  if (save == nullptr) return nullptr;
  auto& cars = save->TuningData.CarsTuningData;
  const auto found = cars.find(car.CarData.name);
  return found != cars.end() ? &found->second : nullptr;
}

}  // namespace

void OptionTuningWindow::SetShown(const engine::Ref<engine::ui::Button>& button, bool shown) {
  if (button) button->GetObject().SetActive(shown);
}

// The shorter list decides: with 5 prices and 4 flags there are 4 options, and index 4 is refused.
// Without a car, a tuning record or a save entry the count is 0.
int OptionTuningWindow::OptionCount() const {
  if (!_carManager) return 0;
  const CarTuningSO* tuning = _carManager->TuningConfig();
  const CarTuningData* entry = EntryOf(*_carManager);
  if (tuning == nullptr || entry == nullptr) return 0;
  return static_cast<int>(std::min((tuning->*part_.prices).size(), (entry->*part_.flags).size()));
}

bool OptionTuningWindow::IsOption(int index) const { return index >= 0 && index < OptionCount(); }

bool OptionTuningWindow::Owned(int index) const {
  // Passing this check also proves that the car and its save entry exist, which the next line
  // relies on.
  if (!IsOption(index)) return false;
  return (EntryOf(*_carManager)->*part_.flags)[static_cast<std::size_t>(index)];
}

// Checks nothing itself: callers must have passed IsOption or stayed below OptionCount.
int OptionTuningWindow::PriceOf(int index) const {
  const auto& prices = _carManager->TuningConfig()->*part_.prices;
  return IAPSystem::GetActualPrice(static_cast<float>(prices[static_cast<std::size_t>(index)]));
}

void OptionTuningWindow::OnEnable() {
  TuningWindow::OnEnable();
  if (_takeButton) _takeButton->onClick.AddListener(this, &OptionTuningWindow::OnTakeButtonClick);
  if (_buyButton) _buyButton->onClick.AddListener(this, &OptionTuningWindow::OnBuyButtonClick);
  for (std::size_t i = 0; i < _formButtons.size(); ++i) {
    if (!_formButtons[i].Button) continue;
    const engine::Ref<OptionTuningWindow> self(*this);
    const int number = static_cast<int>(i);
    // Each lambda keeps its own copy of the button's number and tests its reference to the window
    // before using it.
    _formButtons[i].Button->onClick.AddListener([self, number] {
      if (self) self->OnOptionButtonClick(number);
    });
  }
}

void OptionTuningWindow::OnDisable() {
  TuningWindow::OnDisable();
  if (_takeButton) _takeButton->onClick.RemoveListener(this, &OptionTuningWindow::OnTakeButtonClick);
  if (_buyButton) _buyButton->onClick.RemoveListener(this, &OptionTuningWindow::OnBuyButtonClick);
  for (const TuningOptionButtonWithPrice& option : _formButtons) {
    // The lambdas cannot be named for removal as the methods above are, so the button's whole
    // listener list is cleared.
    if (option.Button) option.Button->onClick.RemoveAllListeners();
  }
}

void OptionTuningWindow::LoadCurrentIndex() {
  if (!_carManager) return;
  // A car with nothing stored for this part starts at option 0.
  _currentIndex = PlayerPrefsManager::GetInt(GlobalGameConstants::CarKey(_carManager->CarData.name, part_.suffix), 0);
}

void OptionTuningWindow::Show() {
  if (!ShowBase()) return;
  if (!HasCar()) {
    Hide();
    return;
  }
  const int count = OptionCount();
  for (int i = 0; i < static_cast<int>(_formButtons.size()); ++i) {
    const TuningOptionButtonWithPrice& option = _formButtons[static_cast<std::size_t>(i)];
    // The car has no such option: no button to offer it.
    SetShown(option.Button, i < count);
    if (i >= count) continue;
    const bool current = i == _currentIndex;
    if (option.Choosen) option.Choosen->SetEnabled(current);
    // The price is blank for the current option and for owned ones.
    if (option.OptionPriceText) option.OptionPriceText->SetText(current || Owned(i) ? "" : MoneyText(PriceOf(i)));
  }
  SetShown(_buyButton, false);
  SetShown(_takeButton, false);
}

void OptionTuningWindow::OnOptionButtonClick(int optionNumber) {
  if (!HasCar() || !IsOption(optionNumber)) return;
  if (optionNumber == _currentIndex && !part_.replaysCurrent) return;
  _currentIndex = optionNumber;
  const bool owned = Owned(_currentIndex);
  SetShown(_takeButton, owned);
  SetShown(_buyButton, !owned);
  if (!owned && _buyButtonPriceText) _buyButtonPriceText->SetText(MoneyText(PriceOf(_currentIndex)));
  Preview(_currentIndex);
}

void OptionTuningWindow::OnTakeButtonClick() {
  if (!HasCar() || !Owned(_currentIndex)) return;
  SaveCurrentIndex();
  OnTaken(_currentIndex);
  SetShown(_takeButton, false);
}

void OptionTuningWindow::OnBuyButtonClick() {
  if (!HasCar() || !IsOption(_currentIndex) || Owned(_currentIndex)) return;
  const int price = PriceOf(_currentIndex);
  IAPSystem* wallet = IAPSystem::Instance();
  SaveSystem* save = SaveSystem::Instance();
  // Refusal comes before the ownership flag is touched, so there is nothing to undo.
  if (wallet == nullptr || !wallet->IsEnoughMoney(price)) {
    RaiseNotEnoughMoney();
    if (!part_.refusalStops) Preview(_currentIndex);
    return;
  }
  // Owned on disk first, then charged: an option the save file never took is never paid for.
  std::vector<bool>::reference flag = (EntryOf(*_carManager)->*part_.flags)[static_cast<std::size_t>(_currentIndex)];
  // flag is a proxy into the save entry, so this assignment is what Save writes, and both failure
  // branches must set it back.
  flag = true;
  if (save == nullptr || !save->Save()) {
    flag = false;
    engine::LogError(std::string(part_.tag) + " Option " + std::to_string(_currentIndex) +
                     " could not be stored as owned; nothing was charged");
  } else if (!wallet->Spend(price)) {
    flag = false;
    // The file already says owned at this point, so the reset needs a second write.
    save->Save();
    engine::LogError(std::string(part_.tag) + " Option " + std::to_string(_currentIndex) +
                     " could not be charged; it is not owned");
  } else {
    const TuningOptionButtonWithPrice& option = _formButtons[static_cast<std::size_t>(_currentIndex)];
    if (option.OptionPriceText) option.OptionPriceText->SetText("");
    SetShown(_buyButton, false);
    SetShown(_takeButton, false);
    SaveCurrentIndex();
  }
  // Reached after success and after both failures, so the chosen option stays on the car as a
  // preview.
  Preview(_currentIndex);
}

void OptionTuningWindow::SaveCurrentIndex() {
  if (!HasCar()) return;
  PlayerPrefsManager::SaveInt(GlobalGameConstants::CarKey(_carManager->CarData.name, part_.suffix), _currentIndex);
  FlushPaidPreferences(part_.tag);
  ApplyToCar(*_carManager, _currentIndex);
  MarkApplied();
}

void OptionTuningWindow::MarkApplied() {
  for (std::size_t i = 0; i < _formButtons.size(); ++i) {
    if (_formButtons[i].Choosen) _formButtons[i].Choosen->SetEnabled(static_cast<int>(i) == _currentIndex);
  }
}

// Loading first drops the trial index: with 2 stored and 4 on trial, _currentIndex returns to 2
// and 2 is previewed.
void OptionTuningWindow::RestoreStoredLook() {
  LoadCurrentIndex();
  Preview(_currentIndex);
}

void OptionTuningWindow::Hide() {
  // Without a car there is nothing to restore; Show relies on this when it hides for lack of one.
  if (_isOpen && HasCar()) RestoreStoredLook();
  TuningWindow::Hide();
}

}  // namespace game
