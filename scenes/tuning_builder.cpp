/*
 * Lays out the garage's tuning interface under a canvas and links its parts through component
 * fields. The windows are built before the category buttons, since each button is tied to its
 * window when it is made. Option windows are made here, while windows that set a value come from
 * BuildValueWindows and BuildWheelValueWindows. The wheels category leads to a second row of
 * category buttons with windows of their own. Buttons made here get no click handler; the tuning
 * components hold references to them instead.
 */
#include "scenes/tuning_builder.h"

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/core/car_tuning_data.h"
#include "game/garage/antennas_tuning_window.h"
#include "game/garage/car_tuning_manager.h"
#include "game/garage/flashlight_tuning_window.h"
#include "game/garage/honks_tuning_window.h"
#include "game/garage/spoilers_tuning_window.h"
#include "game/garage/stickers_tuning_window.h"
#include "game/garage/tuning_button.h"
#include "game/garage/tuning_canvas.h"
#include "game/garage/tuning_categories_panel.h"
#include "game/garage/wheels_form_tuning_window.h"
#include "game/garage/wheels_tuning_categories_window.h"
#include "scenes/tuning_windows_builder.h"
#include "scenes/tuning_window_panel.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

using game::TuningTypes;

// Window must have the _formButtons, _takeButton, _buyButton and _buyButtonPriceText fields filled
// here. Option buttons are appended in index order, so Option0 is added first and the last is
// OptionCount - 1.
template <class Window>
Window& OptionWindow(engine::World& world, engine::Object& parent, const std::string& name) {
  Window& window = TuningWindowPanel<Window>(world, parent, name);
  engine::Object& object = window.GetObject();
  for (std::size_t i = 0; i < game::CarTuningData::OptionCount; ++i) {
    auto& button = ui::Button(world, &object, "Option" + std::to_string(i), "", "Option " + std::to_string(i), nullptr);
    game::TuningOptionButtonWithPrice option;
    option.Button = button;
    // Looked up before the Price label is added, while the button's own label is the only text
    // beneath it; afterwards the search would have two labels to choose from.
    option.OptionNameText = button.GetObject().GetComponentInChildren<engine::ui::TextLabel>();
    option.OptionPriceText = ui::Label(world, &button.GetObject(), "Price", "");
    option.Choosen = world.CreateObject("Chosen", &button.GetObject()).AddComponent<engine::ui::Image>();
    option.Choosen->SetSprite("ui/option_chosen");
    // The list receives a copy, so every field has to be filled before this point.
    window._formButtons.push_back(option);
  }
  auto& take = ui::Button(world, &object, "Take", "garage.take", "", nullptr);
  // Take and Buy both start inactive, so a newly built window offers neither until one is switched
  // on through the references kept below.
  take.GetObject().SetActive(false);
  window._takeButton = take;
  auto& buy = ui::Button(world, &object, "Buy", "garage.buy", "", nullptr);
  window._buyButtonPriceText = ui::Label(world, &buy.GetObject(), "Price", "");
  buy.GetObject().SetActive(false);
  window._buyButton = buy;
  return window;
}

// Makes one category button and the record that ties it to its window, for the main bar and the
// wheels window alike. The caller appends the record, so the order of calls sets the order of the
// list. A null window is accepted and leaves CategoryWindow unassigned.
game::TuningCategoryButton Entry(engine::World& world, engine::Object& bar, const std::string& name,
                                 const std::string& key, TuningTypes type, game::TuningWindow* window) {
  auto& button = ui::Button(world, &bar, name, key, "", nullptr);
  auto& tuningButton = button.GetObject().AddComponent<game::TuningButton>();
  // Paint, Tint and the wheel Colour all share the type Color, so the type alone does not tell
  // which category a button stands for.
  tuningButton._type = type;
  tuningButton._button = button;
  auto& closed = ui::LocalizedLabel(world, &button.GetObject(), "Closed", "garage.tuning.closed");
  // Agrees with IsClosed below: a category starts open. This disables the label component, not its
  // object.
  closed.SetEnabled(false);
  tuningButton._accessClosedText = closed;
  game::TuningCategoryButton entry;
  entry.Button = button;
  entry.IsClosed = false;
  entry.Icon = world.CreateObject("Icon", &button.GetObject()).AddComponent<engine::ui::Image>();
  // The object name doubles as the sprite name: "Antennas" asks for icons/Antennas, so renaming a
  // button also changes its icon.
  entry.Icon->SetSprite("icons/" + name);
  if (window != nullptr) entry.CategoryWindow = *window;
  return entry;
}

// The model, colour and size windows go under parent, beside WheelsWindow rather than inside it,
// so hiding the wheels panel does not take them with it. Their three category buttons do sit
// inside it.
game::WheelsTuningCategoriesWindow& BuildWheels(engine::World& world, engine::Object& parent) {
  auto& wheels = TuningWindowPanel<game::WheelsTuningCategoriesWindow>(world, parent, "WheelsWindow");
  engine::Object& object = wheels.GetObject();
  auto& model = OptionWindow<game::WheelsFormTuningWindow>(world, parent, "WheelModelWindow");
  const TuningWindows windows = BuildWheelValueWindows(world, parent);
  wheels._categoryButtons.push_back(Entry(world, object, "Model", "garage.wheels.model", TuningTypes::Tuning, &model));
  wheels._categoryButtons.push_back(Entry(world, object, "Colour", "garage.wheels.colour", TuningTypes::Color, windows.wheelColor));
  wheels._categoryButtons.push_back(Entry(world, object, "Size", "garage.wheels.size", TuningTypes::Tuning, windows.wheelSize));
  return wheels;
}

}  // namespace

void BuildTuning(engine::World& world, engine::Object& canvas) {
  // The glue sits with the vehicle manager: it acts on the manager's active player vehicle.
  world.CreateObject("VehicleManager").AddComponent<game::CarTuningManager>();

  engine::Object& root = ui::Panel(world, &canvas, "Tuning");
  auto& tuning = root.AddComponent<game::TuningCanvas>();
  tuning._tuningEnterButton = ui::Button(world, &root, "Enter", "garage.tuning", "", nullptr);
  auto& close = ui::Button(world, &root, "CloseTuning", "garage.close", "", nullptr);
  // Tuning mode starts off: Enter is active, while this button is inactive and the category group
  // below is hidden.
  close.GetObject().SetActive(false);
  tuning._tuningCloseButton = close;

  auto& group = ui::FadingPanel(world, &root, "Categories", 0.F);
  engine::tween::SetHidden(group);
  tuning._tuningCategoriesGroup = group;
  engine::Object& bar = group.GetObject();
  auto& categories = bar.AddComponent<game::TuningCategoriesPanel>();

  engine::Object& windows = ui::Panel(world, &root, "Windows");
  auto& antennas = OptionWindow<game::AntennasTuningWindow>(world, windows, "AntennasWindow");
  auto& horns = OptionWindow<game::HonksTuningWindow>(world, windows, "HornsWindow");
  auto& spoilers = OptionWindow<game::SpoilersTuningWindow>(world, windows, "SpoilersWindow");
  auto& stickers = OptionWindow<game::StickersTuningWindow>(world, windows, "StickersWindow");
  auto& lights = OptionWindow<game::FlashlightTuningWindow>(world, windows, "ExtraLightsWindow");
  auto& wheels = BuildWheels(world, windows);
  // wheelColor and wheelSize stay null in this set; BuildWheels has already made those two
  // windows.
  const TuningWindows valueWindows = BuildValueWindows(world, windows);

  // In the order of the greying table's indices.
  auto& entries = categories._categoryButtons;
  // Positions count from 0 for Antennas through 7 for Wheels to 11 for Plate. Inserting or moving
  // an entry shifts those after it against the table, so both have to change together.
  entries.push_back(Entry(world, bar, "Antennas", "garage.antennas", TuningTypes::Tuning, &antennas));
  entries.push_back(Entry(world, bar, "Horns", "garage.horns", TuningTypes::Tuning, &horns));
  entries.push_back(Entry(world, bar, "Paint", "garage.paint", TuningTypes::Color, valueWindows.paint));
  entries.push_back(Entry(world, bar, "Spoilers", "garage.spoilers", TuningTypes::Tuning, &spoilers));
  entries.push_back(Entry(world, bar, "Stickers", "garage.stickers", TuningTypes::Tuning, &stickers));
  entries.push_back(Entry(world, bar, "ExtraLights", "garage.extralights", TuningTypes::Tuning, &lights));
  entries.push_back(Entry(world, bar, "Tint", "garage.tint", TuningTypes::Color, valueWindows.tint));
  entries.push_back(Entry(world, bar, "Wheels", "garage.wheels", TuningTypes::Tuning, &wheels));
  entries.push_back(Entry(world, bar, "Suspension", "garage.suspension", TuningTypes::Suspension, valueWindows.suspension));
  entries.push_back(Entry(world, bar, "Engine", "garage.engine", TuningTypes::Tuning, valueWindows.engine));
  entries.push_back(Entry(world, bar, "Handling", "garage.handling", TuningTypes::Tuning, valueWindows.handling));
  entries.push_back(Entry(world, bar, "Plate", "garage.plate", TuningTypes::Number, valueWindows.plate));
}

}  // namespace scenes
