/*
 * Runs the suspension window: Show finds the car, works out the price and sets the sliders from
 * the wheels, and each slider movement is raised as an event for its axle. The wheels are only
 * read here; moving them is up to the events' listeners. Saving charges the price that Show
 * stored, so Show has to come before a save.
 */
#include "game/garage/suspension_tuning_window.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"
#include "game/core/iap_system.h"
#include "game/garage/money_text.h"
#include "game/garage/single_price.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

namespace {
using engine::vehicle::WheelPosition;
}

void SuspensionTuningWindow::OnEnable() {
  // The base class makes the window hide when tuning mode is left, so this call must stay.
  TuningWindow::OnEnable();
  if (_saveButton) _saveButton->onClick.AddListener(this, &SuspensionTuningWindow::OnSaveButtonClick);
  if (_frontButton) _frontButton->onClick.AddListener(this, &SuspensionTuningWindow::OnFrontButtonClick);
  if (_rearButton) _rearButton->onClick.AddListener(this, &SuspensionTuningWindow::OnRearButtonClick);
  if (_frontPositionSlider) _frontPositionSlider->onValueChanged.AddListener(this, &SuspensionTuningWindow::OnFrontPositionSlider);
  if (_frontRotationSlider) _frontRotationSlider->onValueChanged.AddListener(this, &SuspensionTuningWindow::OnFrontRotationSlider);
  if (_rearPositionSlider) _rearPositionSlider->onValueChanged.AddListener(this, &SuspensionTuningWindow::OnRearPositionSlider);
  if (_rearRotationSlider) _rearRotationSlider->onValueChanged.AddListener(this, &SuspensionTuningWindow::OnRearRotationSlider);
}

void SuspensionTuningWindow::OnDisable() {
  // The base class also hides a window that is still open.
  TuningWindow::OnDisable();
  if (_saveButton) _saveButton->onClick.RemoveListener(this, &SuspensionTuningWindow::OnSaveButtonClick);
  if (_frontButton) _frontButton->onClick.RemoveListener(this, &SuspensionTuningWindow::OnFrontButtonClick);
  if (_rearButton) _rearButton->onClick.RemoveListener(this, &SuspensionTuningWindow::OnRearButtonClick);
  if (_frontPositionSlider) {
    _frontPositionSlider->onValueChanged.RemoveListener(this, &SuspensionTuningWindow::OnFrontPositionSlider);
  }
  if (_frontRotationSlider) {
    _frontRotationSlider->onValueChanged.RemoveListener(this, &SuspensionTuningWindow::OnFrontRotationSlider);
  }
  if (_rearPositionSlider) {
    _rearPositionSlider->onValueChanged.RemoveListener(this, &SuspensionTuningWindow::OnRearPositionSlider);
  }
  if (_rearRotationSlider) {
    _rearRotationSlider->onValueChanged.RemoveListener(this, &SuspensionTuningWindow::OnRearRotationSlider);
  }
}

void SuspensionTuningWindow::Show() {
  // On failure ShowBase has already hidden the window, so there is nothing to undo.
  if (!ShowBase()) return;
  // Both references are used without a check below. Hide takes back the open flag and the fade
  // that ShowBase started.
  if (!HasCar()) {
    Hide();
    return;
  }
  const CarTuningSO* tuning = _carManager->TuningConfig();
  // A car without a tuning config goes in with a base price of 0.
  _savePrice = IAPSystem::GetActualPrice(tuning != nullptr ? static_cast<float>(tuning->SetSuspensionPrice) : 0.F);
  // The label and the later charge use the same stored figure, so the player pays what was shown.
  if (_saveButtonPrice) _saveButtonPrice->SetText(MoneyText(_savePrice));
  // Setting a slider re-applies its value to the whole axle.
  if (const engine::vehicle::Wheel* front = _vehicle->WheelAt(WheelPosition::FrontLeft)) {
    if (_frontPositionSlider) _frontPositionSlider->SetValue(front->SuspensionDistance());
    if (_frontRotationSlider) _frontRotationSlider->SetValue(front->Camber());
  }
  if (const engine::vehicle::Wheel* rear = _vehicle->WheelAt(WheelPosition::RearLeft)) {
    if (_rearPositionSlider) _rearPositionSlider->SetValue(rear->SuspensionDistance());
    if (_rearRotationSlider) _rearRotationSlider->SetValue(rear->Camber());
  }
}

// Switches only which panel is visible; the sliders and the price stay as they are, since one save
// covers both axles.
void SuspensionTuningWindow::OnFrontButtonClick() {
  if (_frontPanel) _frontPanel->SetActive(true);
  if (_rearPanel) _rearPanel->SetActive(false);
}

void SuspensionTuningWindow::OnRearButtonClick() {
  if (_frontPanel) _frontPanel->SetActive(false);
  if (_rearPanel) _rearPanel->SetActive(true);
}

void SuspensionTuningWindow::OnSaveButtonClick() {
  // PayForSave has already given the sound, the pulse and any not-enough-money event. On false the
  // window stays open with the sliders where they were.
  if (!PayForSave(_savePrice, OnNotEnoughMoney, "[SuspensionTuningWindow]")) return;
  // Raised before hiding, so listeners run while the window still counts as open.
  OnSave.Raise();
  // The qualified name calls the base Hide directly, passing over any override.
  TuningWindow::Hide();
}

}  // namespace game
