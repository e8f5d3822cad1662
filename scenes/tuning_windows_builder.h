#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine
namespace game {
class TuningWindow;
}

namespace scenes {

// The tuning windows that set a value rather than choose an option; none where not built.
struct TuningWindows {
  game::TuningWindow* paint = nullptr;
  game::TuningWindow* tint = nullptr;
  game::TuningWindow* suspension = nullptr;
  game::TuningWindow* engine = nullptr;
  game::TuningWindow* handling = nullptr;
  game::TuningWindow* plate = nullptr;
  game::TuningWindow* wheelColor = nullptr;
  game::TuningWindow* wheelSize = nullptr;
};

// Paint, tint, suspension, engine, handling and plate windows under `parent`.
TuningWindows BuildValueWindows(engine::World& world, engine::Object& parent);
// The wheel colour and size windows under `parent`.
TuningWindows BuildWheelValueWindows(engine::World& world, engine::Object& parent);

}  // namespace scenes
