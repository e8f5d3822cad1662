#include "scenes/tuning_windows_builder.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace scenes {

TuningWindows BuildValueWindows(engine::World& /*world*/, engine::Object& /*parent*/) { return {}; }

TuningWindows BuildWheelValueWindows(engine::World& /*world*/, engine::Object& /*parent*/) { return {}; }

}  // namespace scenes
