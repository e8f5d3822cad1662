/*
 * Describes four upgrades to the shared upgrade window as rows of level member, highest level and
 * price getter; it adds data and no logic.
 */
#include "game/garage/engine_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/vehicle/car_tech_so.h"

namespace game {

// The getters spell out a reference return type because a lambda would otherwise return a copy of
// the price list.
EngineTuningWindow::EngineTuningWindow()
    : UpgradeTuningWindow(
          "[EngineTuningWindow]",
          {{&CarTuningData::SpeedLevel, CarTuningData::MaxTechLevel,
            [](const CarTechSO& tech) -> const std::vector<float>& { return tech.Speed.Prices; }},
           {&CarTuningData::AccelerationLevel, CarTuningData::MaxTechLevel,
            [](const CarTechSO& tech) -> const std::vector<float>& { return tech.Acceleration.Prices; }},
           {&CarTuningData::BreakLevel, CarTuningData::MaxTechLevel,
            [](const CarTechSO& tech) -> const std::vector<float>& { return tech.Break.Prices; }},
           {&CarTuningData::NosLevel, 1,
            [](const CarTechSO& tech) -> const std::vector<float>& { return tech.Nos.Prices; }}},
          OnNotEnoughMoney) {}

}  // namespace game
