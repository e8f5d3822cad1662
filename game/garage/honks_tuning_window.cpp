/*
 * Supplies the shared option window with the honk members and constant, and puts a given honk on a
 * car.
 */
#include "game/garage/honks_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

HonksTuningWindow::HonksTuningWindow()
    : OptionTuningWindow(Part{"[HonksTuningWindow]", &CarTuningSO::Honk, &CarTuningData::Honks,
                              GlobalGameConstants::HonkIndex, true, true}) {}

// The index goes in first, as UpdateHonk is not given one.
void HonksTuningWindow::ApplyToCar(CarManager& car, int index) {
  car.CarData.HonkIndex = index;
  car.UpdateHonk();
}

}  // namespace game
