/*
 * Carries what the tuning windows report over to the active player vehicle. Each handler looks
 * that vehicle up afresh, so a change of car in the carousel needs no notice here. Paint previews
 * only pass values to the car, saves also write CarData and the preferences, and clears repaint
 * from CarData, which therefore has to hold the last saved values. Suspension changes go straight
 * to the vehicle and are stored when the window asks for a save.
 */
#include "game/garage/car_tuning_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_customization_store.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/core/global_game_constants.h"
#include "game/garage/antennas_tuning_window.h"
#include "game/garage/flashlight_tuning_window.h"
#include "game/garage/honks_tuning_window.h"
#include "game/garage/paid_preferences.h"
#include "game/garage/paint_tuning_window.h"
#include "game/garage/spoilers_tuning_window.h"
#include "game/garage/stickers_tuning_window.h"
#include "game/garage/suspension_tuning_window.h"
#include "game/garage/window_paint_tuning_window.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/html_color.h"
#include "game/vehicle/number_settings_manager.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/storage/storage.h"

namespace game {

namespace {

using engine::vehicle::CarController;
using engine::vehicle::VehicleCustomizationStore;

// The controller takes no ride height this low; the glue lifts it to a usable one.
constexpr float kLowestHeight = 0.01F;
constexpr float kLiftedHeight = 0.05F;

CarController* Vehicle() { return engine::vehicle::VehicleManager::ActivePlayerVehicle(); }

// Follows the vehicle that CarSelectorManager makes active in ShowCar. It gives nullptr when there
// is none, and the handlers using it then do nothing.
CarManager* Car() {
  CarController* vehicle = Vehicle();
  return vehicle != nullptr ? vehicle->GetObject().GetComponent<CarManager>() : nullptr;
}

// Set is called as a plain function with the controller and the value, so static member functions
// fit. The name in what serves only the error text.
template <class Set>
void OnAxle(const char* what, float value, Set set) {
  CarController* vehicle = Vehicle();
  if (vehicle == nullptr) {
    engine::LogError(std::string("[CarTuningManager] ") + what + ": no active player vehicle");
    return;
  }
  set(*vehicle, value);
}

// Both 0 and 0.01 become 0.05, while 0.02 passes unchanged. Only heights go through here; a camber
// of zero or below is passed on as it is.
float Height(float value) { return value <= kLowestHeight ? kLiftedHeight : value; }

// Callers fill these by position and all three have the same type, so swapping two would still
// compile and store values under the wrong keys.
struct PaintKeys {
  std::string_view smoothness;
  std::string_view metallic;
  std::string_view color;
};

// Shared by body and window paint, which differ only in their keys. The car's name is part of each
// key, so cars with different names keep separate paint.
void StorePaint(CarManager& car, const PaintKeys& keys, const engine::Color& color, float smoothness, float metallic) {
  services::Preferences& prefs = services::Storage::Current().Prefs();
  const std::string& name = car.CarData.name;
  prefs.SetFloat(GlobalGameConstants::CarKey(name, keys.smoothness), smoothness);
  prefs.SetFloat(GlobalGameConstants::CarKey(name, keys.metallic), metallic);
  prefs.SetString(GlobalGameConstants::CarKey(name, keys.color), ToHtmlStringRGB(color));
  // Comes after all three values are set, so that one flush covers the whole paint.
  FlushPaidPreferences("[CarTuningManager]");
}

}  // namespace

// Each line needs its twin in OnDisable. The two paint windows use the same event names, so the
// class in front decides whether body or windows are painted.
void CarTuningManager::OnEnable() {
  SuspensionTuningWindow::OnFrontPositionChange.Add(this, &CarTuningManager::OnChangeFrontWheelPosition);
  SuspensionTuningWindow::OnFrontRotationChange.Add(this, &CarTuningManager::OnChangeFrontRotationChange);
  SuspensionTuningWindow::OnRearPositionChange.Add(this, &CarTuningManager::OnChangeRearWheelPosition);
  SuspensionTuningWindow::OnRearRotationChange.Add(this, &CarTuningManager::OnChangeRearRotationChange);
  SuspensionTuningWindow::OnSave.Add(this, &CarTuningManager::SaveStats);
  PaintTuningWindow::OnPreviewPaiting.Add(this, &CarTuningManager::PreviewPaiting);
  PaintTuningWindow::OnSave.Add(this, &CarTuningManager::SavePainting);
  PaintTuningWindow::OnClear.Add(this, &CarTuningManager::ClearPainting);
  WindowPaintTuningWindow::OnPreviewPaiting.Add(this, &CarTuningManager::PreviewPaitingWindow);
  WindowPaintTuningWindow::OnSave.Add(this, &CarTuningManager::SavePaintingWindow);
  WindowPaintTuningWindow::OnClear.Add(this, &CarTuningManager::ClearPaintingWindow);
  AntennasTuningWindow::OnChangeAntenna.Add(this, &CarTuningManager::PreviewAntenna);
  SpoilersTuningWindow::OnChangeSpoiler.Add(this, &CarTuningManager::PreviewSpoiler);
  StickersTuningWindow::OnChangeSticker.Add(this, &CarTuningManager::PreviewSticker);
  HonksTuningWindow::OnChangeHonk.Add(this, &CarTuningManager::PreviewHonk);
  FlashlightTuningWindow::OnChangeFlashlight.Add(this, &CarTuningManager::PreviewFlashlight);
  NumberSettingsManager::OnCloseEnterNumber.Add(this, &CarTuningManager::OnCloseEnterNumber);
}

// Has to name the same pairs of event and handler as OnEnable; with one left out, a disabled
// manager would still answer that window.
void CarTuningManager::OnDisable() {
  SuspensionTuningWindow::OnFrontPositionChange.Remove(this, &CarTuningManager::OnChangeFrontWheelPosition);
  SuspensionTuningWindow::OnFrontRotationChange.Remove(this, &CarTuningManager::OnChangeFrontRotationChange);
  SuspensionTuningWindow::OnRearPositionChange.Remove(this, &CarTuningManager::OnChangeRearWheelPosition);
  SuspensionTuningWindow::OnRearRotationChange.Remove(this, &CarTuningManager::OnChangeRearRotationChange);
  SuspensionTuningWindow::OnSave.Remove(this, &CarTuningManager::SaveStats);
  PaintTuningWindow::OnPreviewPaiting.Remove(this, &CarTuningManager::PreviewPaiting);
  PaintTuningWindow::OnSave.Remove(this, &CarTuningManager::SavePainting);
  PaintTuningWindow::OnClear.Remove(this, &CarTuningManager::ClearPainting);
  WindowPaintTuningWindow::OnPreviewPaiting.Remove(this, &CarTuningManager::PreviewPaitingWindow);
  WindowPaintTuningWindow::OnSave.Remove(this, &CarTuningManager::SavePaintingWindow);
  WindowPaintTuningWindow::OnClear.Remove(this, &CarTuningManager::ClearPaintingWindow);
  AntennasTuningWindow::OnChangeAntenna.Remove(this, &CarTuningManager::PreviewAntenna);
  SpoilersTuningWindow::OnChangeSpoiler.Remove(this, &CarTuningManager::PreviewSpoiler);
  StickersTuningWindow::OnChangeSticker.Remove(this, &CarTuningManager::PreviewSticker);
  HonksTuningWindow::OnChangeHonk.Remove(this, &CarTuningManager::PreviewHonk);
  FlashlightTuningWindow::OnChangeFlashlight.Remove(this, &CarTuningManager::PreviewFlashlight);
  NumberSettingsManager::OnCloseEnterNumber.Remove(this, &CarTuningManager::OnCloseEnterNumber);
}

// Acts on the vehicle at once, as the other three suspension handlers do; storing waits for
// SaveStats.
void CarTuningManager::OnChangeFrontWheelPosition(float value) {
  OnAxle("front height", Height(value), &VehicleCustomizationStore::SetFrontSuspensionDistance);
}
void CarTuningManager::OnChangeFrontRotationChange(float value) {
  OnAxle("front camber", value, &VehicleCustomizationStore::SetFrontCamber);
}
void CarTuningManager::OnChangeRearWheelPosition(float value) {
  OnAxle("rear height", Height(value), &VehicleCustomizationStore::SetRearSuspensionDistance);
}
void CarTuningManager::OnChangeRearRotationChange(float value) {
  OnAxle("rear camber", value, &VehicleCustomizationStore::SetRearCamber);
}

// Passes only the vehicle, since the suspension handlers have already put their values there and
// this class keeps no copy. The flush has to follow the write.
void CarTuningManager::SaveStats() {
  VehicleCustomization::SaveStats(Vehicle());
  FlushPaidPreferences("[CarTuningManager]");
}

// Leaves CarData alone, so that ClearPainting can still bring back the saved paint.
void CarTuningManager::PreviewPaiting(const engine::Color& color, float smoothness, float metallic) {
  if (CarManager* car = Car()) car->UpdateColor(color, smoothness, metallic);
}

void CarTuningManager::SavePainting(const engine::Color& color, float smoothness, float metallic) {
  CarManager* car = Car();
  if (car == nullptr) return;
  // ClearPainting repaints from these fields, so without this step a later cancelled preview would
  // return to the paint from before this save.
  car->CarData.color = color;
  car->CarData.smoothness = smoothness;
  car->CarData.metallic = metallic;
  StorePaint(*car, {GlobalGameConstants::Smoothness, GlobalGameConstants::Metallic, GlobalGameConstants::BodyColor},
             color, smoothness, metallic);
  // Repaints from the saved values, so the car matches them even when no preview came first.
  car->UpdateColor(color, smoothness, metallic);
}

// Undoes a preview by sending the saved values through the same call: with 0.5 saved as smoothness
// and 0.9 previewed, it passes 0.5 again.
void CarTuningManager::ClearPainting() {
  if (CarManager* car = Car()) car->UpdateColor(car->CarData.color, car->CarData.smoothness, car->CarData.metallic);
}

void CarTuningManager::PreviewPaitingWindow(const engine::Color& color, float smoothness, float metallic) {
  if (CarManager* car = Car()) car->UpdateWindowColor(color, smoothness, metallic);
}

void CarTuningManager::SavePaintingWindow(const engine::Color& color, float smoothness, float metallic) {
  CarManager* car = Car();
  if (car == nullptr) return;
  // Window paint has its own fields and keys, so saving it leaves the body paint as it was.
  car->CarData.windowColor = color;
  car->CarData.windowSmoothness = smoothness;
  car->CarData.windowMetallic = metallic;
  StorePaint(*car,
             {GlobalGameConstants::WindowSmoothness, GlobalGameConstants::WindowMetallic, GlobalGameConstants::WindowColor},
             color, smoothness, metallic);
  car->UpdateWindowColor(color, smoothness, metallic);
}

// The counterpart of ClearPainting for the windows; it relies on SavePaintingWindow having updated
// the window fields.
void CarTuningManager::ClearPaintingWindow() {
  if (CarManager* car = Car()) {
    car->UpdateWindowColor(car->CarData.windowColor, car->CarData.windowSmoothness, car->CarData.windowMetallic);
  }
}

// Like the four previews below, forwards the number and stores nothing here. The antenna index
// itself is written by AntennasTuningWindow::ApplyToCar.
void CarTuningManager::PreviewAntenna(int number) {
  if (CarManager* car = Car()) car->PreviewAntenna(number);
}
void CarTuningManager::PreviewSpoiler(int number) {
  if (CarManager* car = Car()) car->PreviewSpoiler(number);
}
void CarTuningManager::PreviewSticker(int number) {
  if (CarManager* car = Car()) car->PreviewSticker(number);
}
void CarTuningManager::PreviewHonk(int number) {
  if (CarManager* car = Car()) car->PreviewHonk(number);
}
void CarTuningManager::PreviewFlashlight(int number) {
  if (CarManager* car = Car()) car->PreviewFlashlight(number);
}
// The event brings no number along, so UpdateNumber has to get it by itself.
void CarTuningManager::OnCloseEnterNumber() {
  if (CarManager* car = Car()) car->UpdateNumber();
}

}  // namespace game
