#include "scenes/plate_window_builder.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace scenes {

game::TuningWindow* BuildPlateWindow(engine::World& /*world*/, engine::Object& /*parent*/) { return nullptr; }

}  // namespace scenes
