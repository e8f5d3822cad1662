/*
 * Binds the shared option window to the sticker: the constructor names the part's config, saved
 * data and index key, and ApplyToCar puts a chosen option on the car.
 */
#include "game/garage/stickers_tuning_window.h"

#include "game/core/car_tuning_data.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

StickersTuningWindow::StickersTuningWindow()
    : OptionTuningWindow(Part{"[StickersTuningWindow]", &CarTuningSO::Sticker, &CarTuningData::Stickers,
                              GlobalGameConstants::StickerIndex, false, false}) {}

void StickersTuningWindow::ApplyToCar(CarManager& car, int index) {
  // UpdateSticker takes no index, so the field has to be set first.
  car.CarData.StickerIndex = index;
  car.UpdateSticker();
}

}  // namespace game
