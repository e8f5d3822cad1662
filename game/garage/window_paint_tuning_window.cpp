/*
 * Gathers the window-colour price, the three CarInfo paint fields and the class's four static
 * events into the Part handed to the painting base.
 */
#include "game/garage/window_paint_tuning_window.h"

#include "game/vehicle/car_info.h"
#include "game/vehicle/car_tuning_so.h"

namespace game {

WindowPaintTuningWindow::WindowPaintTuningWindow()
    : PaintingTuningWindow(Part{"[WindowPaintTuningWindow]", &CarTuningSO::SetWindowColorPrice, &CarInfo::windowColor, &CarInfo::windowSmoothness,
                                &CarInfo::windowMetallic, &OnPreviewPaiting, &OnSave, &OnClear, &OnNotEnoughMoney}) {}

}  // namespace game
