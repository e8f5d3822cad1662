/*
 * Drives a colour picker and two sliders whose values travel as events rather than being written
 * to the car here. Show copies the car's stored values into the controls and fixes the price; each
 * change raises preview with the full set of three. A save pays, raises save, then hides, and
 * hiding raises clear to end the preview.
 */
#include "game/garage/painting_tuning_window.h"

#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/core/iap_system.h"
#include "game/garage/money_text.h"
#include "game/garage/single_price.h"
#include "game/vehicle/car_info.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

void PaintingTuningWindow::OnEnable() {
  TuningWindow::OnEnable();
  if (_saveButton) _saveButton->onClick.AddListener(this, &PaintingTuningWindow::OnSaveButtonClick);
  if (_picker) _picker->onColorChanged.AddListener(this, &PaintingTuningWindow::OnColorPickerChanged);
  if (_smoothnessSlider) _smoothnessSlider->onValueChanged.AddListener(this, &PaintingTuningWindow::OnSmoothnessSliderChanged);
  if (_metallicSlider) _metallicSlider->onValueChanged.AddListener(this, &PaintingTuningWindow::OnMetallicSliderChanged);
}

void PaintingTuningWindow::OnDisable() {
  TuningWindow::OnDisable();
  if (_saveButton) _saveButton->onClick.RemoveListener(this, &PaintingTuningWindow::OnSaveButtonClick);
  if (_picker) _picker->onColorChanged.RemoveListener(this, &PaintingTuningWindow::OnColorPickerChanged);
  if (_smoothnessSlider) {
    _smoothnessSlider->onValueChanged.RemoveListener(this, &PaintingTuningWindow::OnSmoothnessSliderChanged);
  }
  if (_metallicSlider) _metallicSlider->onValueChanged.RemoveListener(this, &PaintingTuningWindow::OnMetallicSliderChanged);
}

// A missing picker counts as opaque white and a missing slider as 0, so the events can be raised
// with controls absent.
engine::Color PaintingTuningWindow::PickerColor() const { return _picker ? _picker->Color() : engine::Color{1, 1, 1, 1}; }
float PaintingTuningWindow::Smoothness() const { return _smoothnessSlider ? _smoothnessSlider->Value() : 0.F; }
float PaintingTuningWindow::Metallic() const { return _metallicSlider ? _metallicSlider->Value() : 0.F; }

void PaintingTuningWindow::RaisePreview() { part_.preview->Raise(PickerColor(), Smoothness(), Metallic()); }

void PaintingTuningWindow::Show() {
  if (!ShowBase()) return;
  if (!HasCar()) {
    Hide();
    return;
  }
  const CarTuningSO* tuning = _carManager->TuningConfig();
  // Kept in _savePrice so the save asks for the amount on the label; without a tuning record it is
  // worked out from 0.
  _savePrice = IAPSystem::GetActualPrice(tuning != nullptr ? static_cast<float>(tuning->*part_.price) : 0.F);
  if (_saveButtonPrice) _saveButtonPrice->SetText(MoneyText(_savePrice));
  const CarInfo& data = _carManager->CarData;
  if (_picker) {
    _picker->SetStartingColor(data.*part_.color);
    _picker->SetColor(data.*part_.color);
  }
  if (_smoothnessSlider) _smoothnessSlider->SetValue(data.*part_.smoothness);
  if (_metallicSlider) _metallicSlider->SetValue(data.*part_.metallic);
}

// These handlers ignore their argument because preview needs colour, smoothness and metallic
// together, read from the controls again.
void PaintingTuningWindow::OnColorPickerChanged(glm::vec4 /*color*/) { RaisePreview(); }
void PaintingTuningWindow::OnSmoothnessSliderChanged(float /*value*/) { RaisePreview(); }
void PaintingTuningWindow::OnMetallicSliderChanged(float /*value*/) { RaisePreview(); }

void PaintingTuningWindow::OnSaveButtonClick() {
  // A false result leaves the window open with the trial values still in the controls.
  if (!PayForSave(_savePrice, *part_.notEnoughMoney, part_.tag)) return;
  // Must precede Hide, whose clear event ends the preview: by then the new values have to be the
  // stored ones.
  part_.save->Raise(PickerColor(), Smoothness(), Metallic());
  Hide();
}

void PaintingTuningWindow::Hide() {
  TuningWindow::Hide();
  // Raised on each call, even when Show backs out for lack of a car.
  part_.clear->Raise();
}

}  // namespace game
