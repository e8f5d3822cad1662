/*
 * Builds a hidden window with five plate panels, one per country, and stores each in the matching
 * field of a NumberTuningWindow. PlatePanel makes one panel: an editor component with its number
 * field, save and exit buttons, an optional row of region buttons and an error popup. The window
 * starts hidden and each panel inactive, so nothing shows until other code opens the window and
 * picks a panel.
 */
#include "scenes/plate_window_builder.h"

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/garage/number_tuning_window.h"
#include "game/vehicle/number_settings_manager.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

using game::NumbersTypes;

// Room for the longest template and a few characters more.
constexpr int kPlateCharacters = 10;

// An empty `regions` means that the plate has no separate region: the label and the row are left
// out and regionText keeps its default, so code that uses it must allow for that.
engine::Object& PlatePanel(engine::World& world, engine::Object& window, const std::string& name, NumbersTypes type,
                           const std::vector<std::string>& regions) {
  engine::Object& panel = ui::Panel(world, &window, name);
  auto& editor = panel.AddComponent<game::NumberSettingsManager>();
  editor._type = type;
  editor._numberPanel = panel;
  engine::ui::InputField& field = ui::InputField(world, &panel, "Number", "garage.plate");
  field.SetCharacterLimit(kPlateCharacters);
  // The editor shares the input field's own text label, so both work on the same text and no
  // copying between them is needed.
  editor.numberSettings.numberText = field.TextComponent();
  editor._saveButton = ui::Button(world, &panel, "Save", "garage.save", "", nullptr);
  editor._exitButton = ui::Button(world, &panel, "Exit", "garage.close", "", nullptr);
  if (!regions.empty()) {
    editor.numberSettings.regionText = ui::Label(world, &panel, "Region", "");
    engine::Object& row = ui::Panel(world, &panel, "Regions");
    const engine::Ref<game::NumberSettingsManager> ref(editor);
    for (const std::string& region : regions) {
      // The region is captured by value because the list is a temporary of the call in
      // BuildPlateWindow and is gone when a button is clicked.
      ui::Button(world, &row, region, "", region, [ref, region] {
        if (ref) ref->SetRegion(region);
      });
    }
  }
  auto& group = ui::FadingPanel(world, &panel, "Error", 0.F);
  // The popup's group is created after the plate's controls and is transparent at first; without
  // this it could take the clicks meant for them.
  group.SetBlocksRaycasts(false);
  auto& popup = group.GetObject().AddComponent<engine::ui::NotificationPopup>();
  popup.SetTitleLabel(ui::Label(world, &group.GetObject(), "Title", ""));
  popup.SetMessageLabel(ui::Label(world, &group.GetObject(), "Message", ""));
  popup.SetDuration(2.0);
  editor._errorNotification = popup;
  panel.SetActive(false);
  return panel;
}

}  // namespace

game::TuningWindow* BuildPlateWindow(engine::World& world, engine::Object& parent) {
  auto& group = ui::FadingPanel(world, &parent, "PlateWindow", 0.F);
  engine::tween::SetHidden(group);
  engine::Object& object = group.GetObject();
  auto& window = object.AddComponent<game::NumberTuningWindow>();
  window._canvasGroup = group;
  // Only RU and UZ pass regions; each text serves as the button's name, its caption and the value
  // given to SetRegion, so "77" is stored with its exact digits, and "01" keeps its zero.
  window.ru = PlatePanel(world, object, "RU", NumbersTypes::RU, {"77", "78", "47", "50"});
  window.uz = PlatePanel(world, object, "UZ", NumbersTypes::UZ, {"01", "10", "20", "30", "40"});
  window.brasil = PlatePanel(world, object, "BR", NumbersTypes::Brasil, {});
  window.usa = PlatePanel(world, object, "US", NumbersTypes::USA, {});
  window.turkey = PlatePanel(world, object, "TR", NumbersTypes::Turkey, {});
  return &window;
}

}  // namespace scenes
