/*
 * Binds the shared option window to the spoiler: the constructor names the part's config, saved
 * data and index key, and ApplyToCar puts a chosen option on the car.
 */
#include "game/garage/spoilers_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

SpoilersTuningWindow::SpoilersTuningWindow()
    : OptionTuningWindow(Part{"[SpoilersTuningWindow]", &CarTuningSO::Spoiler, &CarTuningData::Spoilers,
                              GlobalGameConstants::SpoilerIndex, false, false}) {}

void SpoilersTuningWindow::ApplyToCar(CarManager& car, int index) {
  // UpdateSpoiler takes no index, so the field has to be set first.
  car.CarData.SpoilerIndex = index;
  car.UpdateSpoiler();
}

}  // namespace game
