/*
 * Sets up the shared upgrade window with a single row: the control level, its highest value
 * MaxTechLevel, and the prices from the car's tech data.
 */
#include "game/garage/control_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/vehicle/car_tech_so.h"

namespace game {

ControlTuningWindow::ControlTuningWindow()
    : UpgradeTuningWindow("[ControlTuningWindow]",
                          {{&CarTuningData::ControlLevel, CarTuningData::MaxTechLevel,
                            [](const CarTechSO& tech) -> const std::vector<float>& { return tech.Control.Prices; }}},
                          OnNotEnoughMoney) {}

}  // namespace game
