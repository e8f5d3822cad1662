/*
 * Refreshes the driving readouts in the late update, from the vehicle that VehicleManager reports
 * as the active one. CarTelemetres writes the speed; RpmManager writes engine speed and gear and
 * tints the indicator, reading through a Dashboard on its own object.
 */
#include "game/vehicle/car_telemetres.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/dashboard.h"
#include "engine/vehicle/vehicle_manager.h"

namespace game {

namespace {
constexpr float kHighRevvingEngine = 8000.f;
constexpr float kHighRevvingRedOffset = 2000.f;
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kCyan{0, 1, 1, 1};
}  // namespace

void CarTelemetres::OnLateUpdate() {
  _vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle();
  if (!_vehicle || !_speedText) return;
  _speedText->SetText(fmt::format("{:.0f} <size=40>KM/H</size>", _vehicle->Speed()));
}

bool RpmManager::IsRedZone(float rpm, float maxRPM, float offset, float startNormalized) {
  // Negative engine speed counts as 0, and the floor of 1 keeps the division valid. Either test is
  // enough: at 7000 maximum, offset 500 and start 0.95, the limits are 6500 and 6650, so red
  // begins at 6500.
  rpm = std::max(rpm, 0.f);
  const float most = std::max(maxRPM, 1.f);
  return rpm >= most - offset || rpm / most >= startNormalized;
}

void RpmManager::OnLateUpdate() {
  if (autoAssignVehicle) {
    // With no active vehicle the last one stays assigned.
    if (auto* active = engine::vehicle::VehicleManager::ActivePlayerVehicle()) vehicle = active;
  }
  if (!vehicle) return;
  if (!inputs) {
    inputs = GetObject().GetComponent<engine::vehicle::Dashboard>();
    if (!inputs) inputs = &GetObject().AddComponent<engine::vehicle::Dashboard>();
  }
  // Set again every frame, because the vehicle may have changed while the Dashboard is kept.
  inputs->vehicle = vehicle;
  const engine::vehicle::Dashboard& dashboard = *inputs;
  if (RPMLabel) RPMLabel->SetText(fmt::format("{:.0f}", dashboard.RPM()));
  if (rpmIndicator) {
    // A high-revving engine gets a wider red zone, and keeps it for every car after.
    if (vehicle->MaxEngineRPM() > kHighRevvingEngine) redOffset = kHighRevvingRedOffset;
    const bool red = IsRedZone(dashboard.RPM(), vehicle->MaxEngineRPM(), redOffset, redZoneStartNormalized);
    rpmIndicator->SetColor(red ? kRed : kCyan);
  }
  if (GearLabel) {
    if (dashboard.NGear() || dashboard.ChangingGear()) {
      GearLabel->SetText(" ");
    } else if (dashboard.Direction() == 1) {
      // Gears count from zero, so gear 0 is shown as 1.
      GearLabel->SetText(fmt::format("{}", dashboard.Gear() + 1));
    } else {
      GearLabel->SetText("R");
    }
  }
}

}  // namespace game
