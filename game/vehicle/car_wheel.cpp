/*
 * Dresses one wheel model from two sources: the choice stored for the car, applied once at start,
 * and the garage windows' change events, followed while the component is enabled. Both end in the
 * same three handlers, which write form, size and colour to the wheel's renderer. The handlers do
 * not store anything, so a preview changes only what is seen.
 */
#include "game/vehicle/car_wheel.h"

#include <algorithm>
#include <string>

#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/garage/wheels_color_tuning_window.h"
#include "game/garage/wheels_form_tuning_window.h"
#include "game/garage/wheels_size_tuning_window.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/html_color.h"

namespace game {

// Each subscription here needs its counterpart in OnDisable; otherwise a disabled wheel would go
// on following the windows.
void CarWheel::OnEnable() {
  WheelsFormTuningWindow::OnChangeWheelForm.Add(this, &CarWheel::OnChangeWheelForm);
  WheelsSizeTuningWindow::OnChangeWheelSize.Add(this, &CarWheel::OnChangeWheelSize);
  WheelsColorTuningWindow::OnChangeWheelColor.Add(this, &CarWheel::OnChangeWheelColor);
}

void CarWheel::OnDisable() {
  WheelsFormTuningWindow::OnChangeWheelForm.Remove(this, &CarWheel::OnChangeWheelForm);
  WheelsSizeTuningWindow::OnChangeWheelSize.Remove(this, &CarWheel::OnChangeWheelSize);
  WheelsColorTuningWindow::OnChangeWheelColor.Remove(this, &CarWheel::OnChangeWheelColor);
}

void CarWheel::OnStart() { UpdateWheel(); }

void CarWheel::UpdateWheel() {
  // Another player's car wears the wheels its owner sends, not this phone's choice.
  if (!_car || !_car->IsOwnCar()) return;
  // The car's name is part of each key, so every car model keeps its own wheels.
  const std::string& car = _car->CarData.name;
  // With nothing stored the wheel takes form 0, the first mesh in the list.
  OnChangeWheelForm(PlayerPrefsManager::GetInt(GlobalGameConstants::CarKey(car, GlobalGameConstants::CarWheelNumber), 0));
  const std::string sizeKey = GlobalGameConstants::CarKey(car, GlobalGameConstants::CarWheelSize);
  // The car's own read of this key has already warned about a value out of range.
  const int size = std::clamp(PlayerPrefsManager::GetInt(sizeKey, 0), SizeRange.min, SizeRange.max);
  // The stored size is clamped where the form is simply refused: a stored 130 is applied as weight
  // 100.
  OnChangeWheelSize(static_cast<float>(size));
  // The text is stored without its "#", which ParseHtmlColor insists on, so it is put back below.
  // With nothing stored the wheel is painted black.
  const std::string stored =
      PlayerPrefsManager::GetString(GlobalGameConstants::CarKey(car, GlobalGameConstants::CarWheelColor), "000000");
  // An unreadable text keeps the paint the wheel has.
  if (const auto color = ParseHtmlColor("#" + stored)) OnChangeWheelColor(*color);
}

void CarWheel::OnChangeWheelForm(int form) {
  // The negative check has to come before the cast, which would turn -1 into a huge index.
  if (!_wheelSkinnedMesh || form < 0 || form >= static_cast<int>(_meshes.size())) return;
  _wheelSkinnedMesh->SetSharedMesh(_meshes[static_cast<std::size_t>(form)]);
}

void CarWheel::OnChangeWheelSize(float size) {
  if (_wheelSkinnedMesh) _wheelSkinnedMesh->SetBlendShapeWeight(0, size);
}

void CarWheel::OnChangeWheelColor(const engine::Color& color) {
  if (!_wheelSkinnedMesh) return;
  if (const auto material = _wheelSkinnedMesh->GetMaterial()) material->SetColor("_Color", color);
}

}  // namespace game
