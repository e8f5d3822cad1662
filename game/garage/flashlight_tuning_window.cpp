/*
 * Tells the shared option window which members and constant belong to flashlights, and puts a
 * given option on a car.
 */
#include "game/garage/flashlight_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

FlashlightTuningWindow::FlashlightTuningWindow()
    : OptionTuningWindow(Part{"[FlashlightTuningWindow]", &CarTuningSO::Flashlight, &CarTuningData::Flashlights,
                              GlobalGameConstants::FlashlightIndex, false, false}) {}

// UpdateFlashlight takes no index, so the new one is written to CarData first.
void FlashlightTuningWindow::ApplyToCar(CarManager& car, int index) {
  car.CarData.FlashlightIndex = index;
  car.UpdateFlashlight();
}

}  // namespace game
