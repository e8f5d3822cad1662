/*
 * Fits the shared option window to antennas by handing the base the config list, the saved field
 * and the index key, and by overriding how a choice reaches the car.
 */
#include "game/garage/antennas_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

AntennasTuningWindow::AntennasTuningWindow()
    : OptionTuningWindow(Part{"[AntennasTuningWindow]", &CarTuningSO::Antennas, &CarTuningData::Antennas,
                              GlobalGameConstants::AntennaIndex, false, false}) {}

void AntennasTuningWindow::ApplyToCar(CarManager& car, int index) {
  // Written before the update, which takes no index itself.
  car.CarData.AntennaIndex = index;
  car.UpdateAntennas();
}

}  // namespace game
