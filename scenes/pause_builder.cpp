/*
 * Builds the pause canvas as a tree of objects under one root and hands the parts to a PauseCanvas
 * component through its fields. Small helpers make a button with its label and an on/off switch,
 * and BuildSettings fills the panel with the sound, vibration, quality, control, country and
 * language rows. Click handlers wired here hold an engine::Ref to the component and test it first,
 * so a click does nothing once the reference is empty. Buttons that get no handler here are only
 * stored in the component's fields.
 */
#include "scenes/pause_builder.h"

#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/net/switch_button.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// Local x at which the handle is first placed, measured from the switch object that is its parent.
constexpr float kHandleRest = 40.F;
constexpr float kHandleSeconds = 0.2F;

// A button whose label the panel writes itself when it wakes.
engine::ui::Button& TextButton(engine::World& world, engine::Object& parent, const std::string& name,
                               engine::Ref<engine::ui::TextLabel>& label) {
  // The label goes out through the reference parameter, so a caller passes the panel's own field
  // and gets it filled while the button is returned.
  engine::Object& object = world.CreateObject(name, &parent);
  auto& button = object.AddComponent<engine::ui::Button>();
  label = ui::Label(world, &object, "Text", "");
  return button;
}

// Puts the toggle, the background image and the SwitchButton on one object, with the handle as a
// child that can move on its own. `storesSoundState` is true for the sound switch and false for
// the vibration switch, the one difference between the two.
game::SwitchButton& Switch(engine::World& world, engine::Object& parent, const std::string& name,
                           bool storesSoundState) {
  engine::Object& object = world.CreateObject(name, &parent);
  auto& toggle = object.AddComponent<engine::ui::Toggle>();
  auto& background = object.AddComponent<engine::ui::Image>();
  engine::Object& handle = world.CreateObject("Handle", &object);
  handle.GetTransform().SetLocalPosition({kHandleRest, 0.F, 0.F});
  auto& switchButton = object.AddComponent<game::SwitchButton>();
  switchButton._toggle = toggle;
  switchButton._timeToMove = kHandleSeconds;
  switchButton._uiHandleRectTransform = handle;
  switchButton._backgroundImage = background;
  switchButton._backOnSprite = "ui/switch_back_on";
  switchButton._backOffSprite = "ui/switch_back_off";
  switchButton._handleImage = handle.AddComponent<engine::ui::Image>();
  switchButton._handleOnSprite = "ui/switch_handle_on";
  switchButton._handleOffSprite = "ui/switch_handle_off";
  switchButton._storesSoundState = storesSoundState;
  const engine::Ref<game::SwitchButton> ref(switchButton);
  // Added after the fields above are filled, so ChangeState cannot run through this listener on a
  // half-wired switch. The toggle's new value is dropped, as ChangeState takes no argument.
  toggle.onValueChanged.AddPersistentListener([ref](bool) {
    if (ref) ref->ChangeState();
  });
  return switchButton;
}

// Every row hangs under the same panel, and the handlers share one reference to the pause
// component. The order of the blocks is the order in which the rows are created as children.
void BuildSettings(engine::World& world, engine::Object& panel, game::PauseCanvas& pause) {
  const engine::Ref<game::PauseCanvas> ref(pause);
  engine::Object& sound = ui::Panel(world, &panel, "Sound");
  pause._soundText = ui::Label(world, &sound, "Text", "");
  pause._soundSwitch = Switch(world, sound, "Switch", true);
  engine::Object& vibrate = ui::Panel(world, &panel, "Vibrate");
  pause._vibrateText = ui::Label(world, &vibrate, "Text", "");
  pause._vibrateSwitch = Switch(world, vibrate, "Switch", false);

  engine::Object& quality = ui::Panel(world, &panel, "Quality");
  pause._qualityText = ui::Label(world, &quality, "Text", "");
  const std::pair<const char*, int> levels[] = {{"LowButton", 0}, {"MediumButton", 1}, {"HighButton", 2}};
  // These arrays run parallel to `levels`, so the order must match: index 1 joins "MediumButton",
  // level 1, _mediumQualityButton and _mediumQualityButtonText. A new level needs an entry in all
  // three arrays and a higher loop bound.
  engine::Ref<engine::ui::Button>* buttons[] = {&pause._lowQualityButton, &pause._mediumQualityButton,
                                                &pause._highQualityButton};
  engine::Ref<engine::ui::TextLabel>* texts[] = {&pause._lowQualityButtonText, &pause._mediumQualityButtonText,
                                                 &pause._highQualityButtonText};
  for (int i = 0; i < 3; ++i) {
    const auto& [name, level] = levels[i];
    auto& button = TextButton(world, quality, name, *texts[i]);
    // `level = level` copies the number into the handler; a plain capture of a structured binding
    // is not allowed in C++17, and a reference would dangle after the loop.
    button.onClick.AddPersistentListener([ref, level = level] {
      if (ref) ref->OnQualityButtonClicked(level);
    });
    *buttons[i] = button;
  }

  engine::Object& controls = ui::Panel(world, &panel, "Controls");
  ui::LocalizedLabel(world, &controls, "Text", "Settings_Controls");
  // The two control buttons differ in the number they pass, 1 for buttons and 2 for the wheel, so
  // these must stay in step with what SetControl expects.
  pause._buttonControl = ui::Button(world, &controls, "ButtonsButton", "Settings_ControlButtons", "", [ref] {
    if (ref) ref->SetControl(1);
  });
  pause.wheelControl = ui::Button(world, &controls, "WheelButton", "Settings_ControlWheel", "", [ref] {
    if (ref) ref->SetControl(2);
  });

  engine::Object& countries = ui::Panel(world, &panel, "Country");
  ui::LocalizedLabel(world, &countries, "Text", "Settings_Country");
  for (const char* code : {"US", "BR", "RU", "TR", "UZ"}) {
    // The handler keeps only the pointer, which stays valid because the code is a string literal.
    // Codes built at run time would have to be captured as std::string.
    ui::Button(world, &countries, code, "", code, [ref, code] {
      if (ref) ref->SetCountry(code);
    });
  }
  engine::Object& languages = ui::Panel(world, &panel, "Language");
  ui::LocalizedLabel(world, &languages, "Text", "Settings_Language");
  const std::pair<const char*, const char*> languageButtons[] = {
      {"EN", "English"}, {"RU", "Русский"}, {"UZ", "O'zbek"}, {"TR", "Türkçe"}, {"BR", "Português"}};
  for (const auto& [code, name] : languageButtons) {
    // The code names the object and is what SetLanguage receives, while `name` is the shown text,
    // written in its own language and passed without a localization key. For Turkish that is "TR"
    // and "Türkçe".
    ui::Button(world, &languages, code, "", name, [ref, code = code] {
      if (ref) ref->SetLanguage(code);
    });
  }
}

}  // namespace

// Returns a reference to the component on the new canvas. The flag is only stored here: the same
// buttons, exit among them, are created whether it is true or false.
game::PauseCanvas& BuildPauseCanvas(engine::World& world, bool isMainScene) {
  engine::Object& canvas = world.CreateObject("PauseCanvas");
  auto& pause = canvas.AddComponent<game::PauseCanvas>();
  pause._isMainScene = isMainScene;
  const engine::Ref<game::PauseCanvas> ref(pause);
  pause._pauseButton = ui::Button(world, &canvas, "PauseButton", "Pause_Button", "", nullptr);

  auto& group = ui::FadingPanel(world, &canvas, "Panel", 0.F);
  // The panel starts hidden, while the pause button, a child of the canvas and not of the panel,
  // stays outside this group and can be shown on its own.
  engine::tween::SetHidden(group);
  pause._pausePanelCanvasGroup = group;
  engine::Object& panel = group.GetObject();
  pause._pauseHeader = ui::Label(world, &panel, "Header", "");
  // The panel wires continue, respawn and rate itself; exit is the scene's binding, as the
  // managers that leave through it call it too.
  pause._continueButton = TextButton(world, panel, "ContinueButton", pause._continueText);
  pause._respawnButton = TextButton(world, panel, "RespawnButton", pause._respawnText);
  pause._rateButton = TextButton(world, panel, "RateButton", pause._rateText);
  auto& exit = TextButton(world, panel, "ExitButton", pause._exitText);
  // Bound here and not in the panel, so a second binding elsewhere would make one click leave
  // twice.
  exit.onClick.AddPersistentListener([ref] {
    if (ref) ref->OnExitButtonClick();
  });
  pause._exitButton = exit;
  BuildSettings(world, panel, pause);
  return pause;
}

}  // namespace scenes
