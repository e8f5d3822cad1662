/*
 * Sets up the shared option window for wheel models by naming the config list, the save field and
 * the preference constant it works with.
 */
#include "game/garage/wheels_form_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

WheelsFormTuningWindow::WheelsFormTuningWindow()
    : OptionTuningWindow(Part{"[WheelsFormTuningWindow]", &CarTuningSO::WheelForms, &CarTuningData::WheelForms,
                              GlobalGameConstants::CarWheelNumber, false, true}) {}

// Leaves the car itself untouched; OnChangeWheelForm carries the model to the wheels.
void WheelsFormTuningWindow::ApplyToCar(CarManager& /*car*/, int /*index*/) {}

}  // namespace game
