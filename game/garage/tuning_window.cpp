#include "game/garage/tuning_window.h"

#include "engine/core/object.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/garage/tuning_canvas.h"
#include "game/vehicle/car_manager.h"

namespace game {

namespace {
constexpr double kFadeSeconds = 0.2;
}

// Meant to run once per window: each call adds another click listener, and none is removed here.
void TuningWindow::Initialize() {
  for (std::size_t i = 0; i < _categoryButtons.size(); ++i) {
    TuningCategoryButton& entry = _categoryButtons[i];
    if (entry.ClosedText) entry.ClosedText->SetEnabled(entry.IsClosed);
    if (!entry.Button) continue;
    entry.Button->SetInteractable(!entry.IsClosed);
    // The listener holds a reference it can test, so a click after the window is gone does
    // nothing. The number is copied because i moves on.
    const engine::Ref<TuningWindow> self(*this);
    const int number = static_cast<int>(i);
    entry.Button->onClick.AddListener([self, number] {
      if (self) self->OnCategoryButtonClick(number);
    });
  }
}

void TuningWindow::OnEnable() { TuningCanvas::OnExitTuningMode.Add(this, &TuningWindow::Hide); }

void TuningWindow::OnDisable() {
  TuningCanvas::OnExitTuningMode.Remove(this, &TuningWindow::Hide);
  if (_isOpen) Hide();
}

bool TuningWindow::HasCar() const { return _vehicle && _carManager; }

bool TuningWindow::ShowBase() {
  engine::vehicle::CarController* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle();
  CarManager* car = vehicle != nullptr ? vehicle->GetObject().GetComponent<CarManager>() : nullptr;
  // Covers both no active vehicle and a vehicle without a CarManager.
  if (car == nullptr) {
    Hide();
    return false;
  }
  // A preview of an earlier show does not outlive it.
  if (_isOpen) RestoreStoredLook();
  // Replaced only after the restore above, which still sees the earlier show's car, and before
  // LoadCurrentIndex, which runs with the new one.
  _vehicle = vehicle;
  _carManager = car;
  _isOpen = true;
  LoadCurrentIndex();
  if (_canvasGroup) engine::tween::FadeIn(*_canvasGroup, kFadeSeconds);
  return true;
}

void TuningWindow::Show() { ShowBase(); }

void TuningWindow::Hide() {
  _isOpen = false;
  if (!_canvasGroup) return;
  engine::tween::FadeOut(*_canvasGroup, kFadeSeconds);
  // A window on its way out takes no second tap (a double tap on save would pay twice); it still
  // holds touches off what lies under it until it is clear.
  _canvasGroup->SetInteractable(false);
}

}  // namespace game
