/*
 * Fills the base window's Part with the body paint's price, its CarInfo fields and this class's
 * own events; the behaviour is in PaintingTuningWindow.
 */
#include "game/garage/paint_tuning_window.h"

#include "game/vehicle/car_info.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

PaintTuningWindow::PaintTuningWindow()
    : PaintingTuningWindow(Part{"[PaintTuningWindow]", &CarTuningSO::SetBodyColorPrice, &CarInfo::color, &CarInfo::smoothness,
                                &CarInfo::metallic, &OnPreviewPaiting, &OnSave, &OnClear, &OnNotEnoughMoney}) {}

}  // namespace game
