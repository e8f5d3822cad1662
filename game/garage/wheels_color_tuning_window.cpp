/*
 * Previews a wheel colour as the picker moves and keeps it once it is paid for. Colours leave this
 * window through OnChangeWheelColor: picking raises it with the trial colour, loading and taking
 * with the stored one. Show sets the price and loads the stored colour; Hide loads it again while
 * the window is open, which undoes an unpaid preview.
 */
#include "game/garage/wheels_color_tuning_window.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/global_game_constants.h"
#include "game/core/iap_system.h"
#include "game/core/player_prefs_manager.h"
#include "game/garage/money_text.h"
#include "game/garage/paid_preferences.h"
#include "game/garage/single_price.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"
#include "game/vehicle/html_color.h"

namespace game {

namespace {
constexpr const char* kTag = "[WheelsColorTuningWindow]";
}

void WheelsColorTuningWindow::OnEnable() {
  TuningWindow::OnEnable();
  if (_picker) _picker->onColorChanged.AddListener(this, &WheelsColorTuningWindow::OnPickerColorChange);
  if (_saveButton) _saveButton->onClick.AddListener(this, &WheelsColorTuningWindow::OnTakeButtonClick);
}

void WheelsColorTuningWindow::OnDisable() {
  TuningWindow::OnDisable();
  if (_picker) _picker->onColorChanged.RemoveListener(this, &WheelsColorTuningWindow::OnPickerColorChange);
  if (_saveButton) _saveButton->onClick.RemoveListener(this, &WheelsColorTuningWindow::OnTakeButtonClick);
}

// Sets both colours, the picker and the wheels from the preference of the active player vehicle;
// without such a car it leaves them all alone.
void WheelsColorTuningWindow::LoadStoredColor() {
  engine::vehicle::CarController* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle();
  const CarManager* car = vehicle != nullptr ? vehicle->GetObject().GetComponent<CarManager>() : nullptr;
  if (car == nullptr) return;
  const std::string stored =
      PlayerPrefsManager::GetString(GlobalGameConstants::CarKey(car->CarData.name, GlobalGameConstants::CarWheelColor), "000000");
  // Text that is no colour shows black wheels.
  _currentWheelColor = ParseHtmlColor("#" + stored).value_or(engine::Color{0, 0, 0, 1});
  _choosenWheelColor = _currentWheelColor;
  if (_picker) _picker->SetColor(_currentWheelColor);
  OnChangeWheelColor.Raise(_currentWheelColor);
}

void WheelsColorTuningWindow::Show() {
  if (!ShowBase()) return;
  if (!HasCar()) {
    Hide();
    return;
  }
  const CarTuningSO* tuning = _carManager->TuningConfig();
  // With no tuning config the base price handed over is 0.
  _savePrice = IAPSystem::GetActualPrice(tuning != nullptr ? static_cast<float>(tuning->SetWheelColorPrice) : 0.F);
  if (_saveButtonPrice) _saveButtonPrice->SetText(MoneyText(_savePrice));
  LoadStoredColor();
}

void WheelsColorTuningWindow::OnPickerColorChange(glm::vec4 color) {
  _choosenWheelColor = color;
  OnChangeWheelColor.Raise(_choosenWheelColor);
}

void WheelsColorTuningWindow::OnTakeButtonClick() {
  // Payment comes first: without a car, or when PayForSave returns false, nothing is stored and
  // the window stays open with its preview.
  if (!HasCar() || !PayForSave(_savePrice, OnNotEnoughMoney, kTag)) return;
  _currentWheelColor = _choosenWheelColor;
  // Has to be stored before the Hide below, which reads the preference back; the other way round,
  // the old colour would replace the paid one on the wheels.
  PlayerPrefsManager::SaveString(GlobalGameConstants::CarKey(_carManager->CarData.name, GlobalGameConstants::CarWheelColor),
                                 ToHtmlStringRGB(_currentWheelColor));
  FlushPaidPreferences(kTag);
  OnChangeWheelColor.Raise(_currentWheelColor);
  Hide();
}

void WheelsColorTuningWindow::RestoreStoredLook() {
  LoadStoredColor();
  // Still sends the last known colour when LoadStoredColor found no car and returned before its
  // own raise.
  OnChangeWheelColor.Raise(_currentWheelColor);
}

void WheelsColorTuningWindow::Hide() {
  // A window already closed has no preview to undo, so a repeated Hide raises nothing here.
  if (_isOpen) RestoreStoredLook();
  TuningWindow::Hide();
}

}  // namespace game
