/*
 * Builds the tuning windows whose parts are sliders, colour pickers, upgrade bars or a plate, and
 * hands them back as pointers in a TuningWindows. Each window starts as a hidden
 * TuningWindowPanel, then gets its controls, with references to them stored in its fields. Slider
 * limits are read from the main scene's values through Range, which falls back to limits given in
 * the code. Windows with a slider or picker made here also get a Save button with a price, while
 * upgrade windows carry a price on each button.
 */
#include "scenes/tuning_windows_builder.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/garage/control_tuning_window.h"
#include "game/garage/engine_tuning_window.h"
#include "game/garage/paint_tuning_window.h"
#include "game/garage/suspension_tuning_window.h"
#include "game/garage/wheels_color_tuning_window.h"
#include "game/garage/wheels_size_tuning_window.h"
#include "game/garage/window_paint_tuning_window.h"
#include "scenes/main_scene.h"
#include "scenes/plate_window_builder.h"
#include "scenes/scene_values.h"
#include "scenes/tuning_window_panel.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

engine::ui::Slider& Slider(engine::World& world, engine::Object& parent, const std::string& name,
                           std::pair<float, float> range) {
  auto& slider = world.CreateObject(name, &parent).AddComponent<engine::ui::Slider>();
  slider.SetRange(range.first, range.second);
  return slider;
}

// Accepts a configured range only if it has exactly two numbers in rising order. For _heightRange,
// [0.1, 0.4] is used as it stands, while [0.4, 0.1], [0.2, 0.2] or a list of three gives the
// fallback of 0 to 0.5. The size test comes first so that a shorter list is never indexed.
std::pair<float, float> Range(const SceneValues& values, std::string_view key, std::pair<float, float> fallback) {
  const auto range = values.Get<std::vector<float>>(key, {});
  return range.size() == 2 && range[0] < range[1] ? std::pair{range[0], range[1]} : fallback;
}

// Fills two fields of the calling window: the button is returned, and its price label is written
// through price, which must therefore refer to that same window's field.
engine::ui::Button& SaveButton(engine::World& world, engine::Object& window, engine::Ref<engine::ui::TextLabel>& price) {
  auto& save = ui::Button(world, &window, "Save", "garage.save", "", nullptr);
  price = ui::Label(world, &save.GetObject(), "Price", "");
  return save;
}

// Serves both the car paint and the window tint. Both read the same two range keys, so a change to
// _smoothnessRange or _metallicRange moves the limits in both windows.
template <class Window>
game::TuningWindow* Painting(engine::World& world, engine::Object& parent, const std::string& name,
                             const SceneValues& values) {
  auto& window = TuningWindowPanel<Window>(world, parent, name);
  engine::Object& object = window.GetObject();
  window._picker = world.CreateObject("Picker", &object).AddComponent<engine::ui::ColorPicker>();
  window._smoothnessSlider = Slider(world, object, "Smoothness", Range(values, "_smoothnessRange", {0.F, 1.F}));
  window._metallicSlider = Slider(world, object, "Metallic", Range(values, "_metallicRange", {0.F, 0.7F}));
  window._saveButton = SaveButton(world, object, window._saveButtonPrice);
  return &window;
}

// Front and rear have separate sliders but share one height range and one camber range, read once
// so the axles cannot differ in limits. The two switch buttons belong to the window rather than to
// either panel, so they stay available whichever panel is inactive.
game::TuningWindow* Suspension(engine::World& world, engine::Object& parent, const SceneValues& values) {
  auto& window = TuningWindowPanel<game::SuspensionTuningWindow>(world, parent, "SuspensionWindow");
  engine::Object& object = window.GetObject();
  const auto height = Range(values, "_heightRange", {0.F, 0.5F});
  const auto camber = Range(values, "_camberRange", {-45.F, 45.F});
  window._frontButton = ui::Button(world, &object, "FrontButton", "garage.front", "", nullptr);
  window._rearButton = ui::Button(world, &object, "RearButton", "garage.rear", "", nullptr);
  engine::Object& front = ui::Panel(world, &object, "Front");
  window._frontPanel = front;
  window._frontPositionSlider = Slider(world, front, "Height", height);
  window._frontRotationSlider = Slider(world, front, "Camber", camber);
  engine::Object& rear = ui::Panel(world, &object, "Rear");
  window._rearPanel = rear;
  window._rearPositionSlider = Slider(world, rear, "Height", height);
  window._rearRotationSlider = Slider(world, rear, "Camber", camber);
  // The front panel stays active, so the window starts on the front axle with one set of sliders
  // showing.
  rear.SetActive(false);
  window._saveButton = SaveButton(world, object, window._saveButtonPrice);
  return &window;
}

// Adds one button, price and level bar per pair of child name and localisation key. Buttons are
// appended in the order of the pairs, so the engine window holds Speed, Acceleration, Brakes and
// Nos at positions 0 to 3.
template <class Window>
game::TuningWindow* Upgrades(engine::World& world, engine::Object& parent, const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& upgrades) {
  auto& window = TuningWindowPanel<Window>(world, parent, name);
  engine::Object& object = window.GetObject();
  for (const auto& [child, key] : upgrades) {
    engine::ui::Button& button = ui::Button(world, &object, child, key, "", nullptr);
    game::TuningOptionButtonWithFiller upgrade;
    upgrade.Button = button;
    // Taken before the Price label exists, so the button's own label is the one found.
    upgrade.OptionNameText = button.GetObject().GetComponentInChildren<engine::ui::TextLabel>();
    upgrade.OptionPriceText = ui::Label(world, &button.GetObject(), "Price", "");
    // Beside the button, so that a bought-out upgrade still shows its full bar.
    engine::Object& level = world.CreateObject(std::string(child) + "Level", &object);
    upgrade.Filler = level.AddComponent<engine::ui::Image>();
    upgrade.Filler->SetSprite("ui/upgrade_bar");
    upgrade.Filler->SetFillAmount(0.F);
    window._upgradeButtons.push_back(upgrade);
  }
  return &window;
}

}  // namespace

// Leaves wheelColor and wheelSize null; BuildWheelValueWindows makes those. The scene values are
// needed only during the calls, as the sliders are given plain numbers.
TuningWindows BuildValueWindows(engine::World& world, engine::Object& parent) {
  const SceneValues values(kMain);
  TuningWindows windows;
  windows.paint = Painting<game::PaintTuningWindow>(world, parent, "PaintWindow", values);
  windows.tint = Painting<game::WindowPaintTuningWindow>(world, parent, "TintWindow", values);
  windows.suspension = Suspension(world, parent, values);
  windows.engine = Upgrades<game::EngineTuningWindow>(
      world, parent, "EngineWindow",
      {{"Speed", "garage.speed"}, {"Acceleration", "garage.acceleration"}, {"Brakes", "garage.brakes"}, {"Nos", "garage.nos"}});
  windows.handling = Upgrades<game::ControlTuningWindow>(world, parent, "HandlingWindow", {{"Control", "garage.control"}});
  windows.plate = BuildPlateWindow(world, parent);
  return windows;
}

// Sets only wheelColor and wheelSize and leaves the other pointers null. The colour window has a
// picker but no smoothness or metallic slider, so it is put together here instead of through
// Painting.
TuningWindows BuildWheelValueWindows(engine::World& world, engine::Object& parent) {
  const SceneValues values(kMain);
  TuningWindows windows;
  auto& color = TuningWindowPanel<game::WheelsColorTuningWindow>(world, parent, "WheelColourWindow");
  color._picker = world.CreateObject("Picker", &color.GetObject()).AddComponent<engine::ui::ColorPicker>();
  color._saveButton = SaveButton(world, color.GetObject(), color._saveButtonPrice);
  // This is the address of the component held by the window's object, not of a local, so it stays
  // usable after the return for as long as that component exists.
  windows.wheelColor = &color;
  auto& size = TuningWindowPanel<game::WheelsSizeTuningWindow>(world, parent, "WheelSizeWindow");
  // Without a valid _wheelSizeRange the slider runs from 0 to 100.
  size._slider = Slider(world, size.GetObject(), "Size", Range(values, "_wheelSizeRange", {0.F, 100.F}));
  size._saveButton = SaveButton(world, size.GetObject(), size._saveButtonPrice);
  windows.wheelSize = &size;
  return windows;
}

}  // namespace scenes
