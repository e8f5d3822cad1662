/*
 * Lets a slider try wheel sizes from 0 to 100 and stores the chosen one against payment. Each
 * change goes out through OnChangeWheelSize as a float, though the size is kept and saved as a
 * whole number. Show reads the price and the stored size; closing an open window loads that size
 * again, so an unpaid trial does not last.
 */
#include "game/garage/wheels_size_tuning_window.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/core/global_game_constants.h"
#include "game/core/iap_system.h"
#include "game/core/player_prefs_manager.h"
#include "game/garage/money_text.h"
#include "game/garage/paid_preferences.h"
#include "game/garage/single_price.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

namespace {
constexpr const char* kTag = "[WheelsSizeTuningWindow]";
constexpr float kLargest = 100.F;
}  // namespace

void WheelsSizeTuningWindow::OnEnable() {
  TuningWindow::OnEnable();
  if (_slider) _slider->onValueChanged.AddListener(this, &WheelsSizeTuningWindow::OnChangeSliderValue);
  if (_saveButton) _saveButton->onClick.AddListener(this, &WheelsSizeTuningWindow::OnTakeButtonClick);
}

void WheelsSizeTuningWindow::OnDisable() {
  TuningWindow::OnDisable();
  if (_slider) _slider->onValueChanged.RemoveListener(this, &WheelsSizeTuningWindow::OnChangeSliderValue);
  if (_saveButton) _saveButton->onClick.RemoveListener(this, &WheelsSizeTuningWindow::OnTakeButtonClick);
}

void WheelsSizeTuningWindow::LoadStoredSize() {
  if (!_carManager) return;
  _currentWheelSize =
      PlayerPrefsManager::GetInt(GlobalGameConstants::CarKey(_carManager->CarData.name, GlobalGameConstants::CarWheelSize), 0);
  _choosenWheelSize = _currentWheelSize;
  // Set without notifying: the slider's own event would come back through OnChangeSliderValue and
  // raise the size a second time.
  if (_slider) _slider->SetValueWithoutNotify(static_cast<float>(_currentWheelSize));
  OnChangeWheelSize.Raise(static_cast<float>(_currentWheelSize));
}

void WheelsSizeTuningWindow::Show() {
  if (!ShowBase()) return;
  if (!HasCar()) {
    Hide();
    return;
  }
  const CarTuningSO* tuning = _carManager->TuningConfig();
  _savePrice = IAPSystem::GetActualPrice(tuning != nullptr ? static_cast<float>(tuning->SetWheelSizePrice) : 0.F);
  if (_saveButtonPrice) _saveButtonPrice->SetText(MoneyText(_savePrice));
  LoadStoredSize();
}

void WheelsSizeTuningWindow::OnChangeSliderValue(float value) {
  // std::clamp lets NaN through and turning NaN into an int is undefined, so such values are
  // dropped here; infinities are dropped too.
  if (!std::isfinite(value)) return;
  // The cast cuts the fraction: 42.9 becomes 42, while 130 is clamped to 100 and -3 to 0.
  _choosenWheelSize = static_cast<int>(std::clamp(value, 0.F, kLargest));
  OnChangeWheelSize.Raise(static_cast<float>(_choosenWheelSize));
}

void WheelsSizeTuningWindow::OnTakeButtonClick() {
  if (!HasCar() || !PayForSave(_savePrice, OnNotEnoughMoney, kTag)) return;
  _currentWheelSize = _choosenWheelSize;
  // Hide rereads this preference, so the paid size has to be in it by then.
  PlayerPrefsManager::SaveInt(GlobalGameConstants::CarKey(_carManager->CarData.name, GlobalGameConstants::CarWheelSize),
                              _currentWheelSize);
  FlushPaidPreferences(kTag);
  OnChangeWheelSize.Raise(static_cast<float>(_currentWheelSize));
  Hide();
}

void WheelsSizeTuningWindow::RestoreStoredLook() {
  LoadStoredSize();
  // Covers the case without a car manager, where LoadStoredSize returns early and raises nothing.
  OnChangeWheelSize.Raise(static_cast<float>(_currentWheelSize));
}

void WheelsSizeTuningWindow::Hide() {
  if (_isOpen) RestoreStoredLook();
  TuningWindow::Hide();
}

}  // namespace game
