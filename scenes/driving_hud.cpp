#include "scenes/driving_hud.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/touch_control.h"
#include "engine/vehicle/touch_input.h"
#include "game/vehicle/car_control_buttons.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_telemetres.h"
#include "game/vehicle/drive_input_button.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// A pedal or steering button: pressed and held, never clicked. Only the boost moves the camera
// and the blur.
game::DriveInputButton& DriveButton(engine::World& world, engine::Object& parent, const std::string& name, bool boost) {
  engine::Object& object = world.CreateObject(name, &parent);
  object.AddComponent<engine::ui::Button>();
  auto& drive = object.AddComponent<game::DriveInputButton>();
  drive.affectFOV = boost;
  return drive;
}

game::DriveInputButton& BoostButton(engine::World& world, engine::Object& parent, const std::string& name) {
  game::DriveInputButton& boost = DriveButton(world, parent, name, true);
  auto& fill = world.CreateObject("NosFill", &boost.GetObject()).AddComponent<engine::ui::Image>();
  fill.SetFillAmount(1.f);
  boost.nosFillImage = fill;
  return boost;
}

engine::ui::Button& CarButton(engine::World& world, engine::Object& parent, const std::string& name,
                              engine::Ref<engine::ui::Image>* image) {
  engine::Object& object = world.CreateObject(name, &parent);
  auto& button = object.AddComponent<engine::ui::Button>();
  if (image != nullptr) *image = object.AddComponent<engine::ui::Image>();
  return button;
}

}  // namespace

engine::Object& BuildDrivingHud(engine::World& world) {
  engine::Object& canvas = ui::Panel(world, nullptr, "DriveCanvas");

  engine::Object& controls = ui::Panel(world, &canvas, "Controls");
  auto& touch = controls.AddComponent<engine::vehicle::TouchInput>();
  touch.gas = DriveButton(world, controls, "Gas", false);
  touch.brake = DriveButton(world, controls, "Brake", false);
  touch.left = DriveButton(world, controls, "Left", false);
  touch.right = DriveButton(world, controls, "Right", false);
  touch.handbrake = DriveButton(world, controls, "Handbrake", false);
  touch.nos = BoostButton(world, controls, "Boost");
  // The wheel turns -1..1 as the slider is set; a finger on it keeps it where it is.
  engine::Object& wheel = world.CreateObject("SteeringWheel", &controls);
  auto& slider = wheel.AddComponent<engine::ui::Slider>();
  slider.SetRange(-1.f, 1.f);
  auto& wheelControl = wheel.AddComponent<engine::vehicle::TouchControl>();
  slider.onValueChanged.AddListener([control = engine::Ref<engine::vehicle::TouchControl>(wheelControl)](float value) {
    if (control) control->input = value;
  });
  touch.steeringWheel = wheelControl;
  // The duel's manual gearbox leaves no room for steering buttons, whatever the scheme.
  touch.hideSteeringControls = [] {
    const game::CarManager* car = game::CarManager::GetLocalActiveCarManager();
    return car != nullptr && car->IsDuelRoom();
  };

  engine::Object& buttons = ui::Panel(world, &canvas, "CarButtons");
  auto& panel = buttons.AddComponent<game::CarControlButtons>();
  engine::Object& leftGroup = ui::Panel(world, &buttons, "LeftGroup");
  engine::Object& rightGroup = ui::Panel(world, &buttons, "RightGroup");
  panel.left = leftGroup;
  panel.right = rightGroup;
  panel._lightButton = CarButton(world, leftGroup, "Light", &panel._lightButtonImage);
  panel._flashLightButton = CarButton(world, leftGroup, "Flashlight", &panel._flashLightButtonImage);
  engine::Object& honk = CarButton(world, leftGroup, "Honk", &panel._honkButtonImage).GetObject();
  auto& honkPointer = honk.AddComponent<engine::ui::PointerHandlers>();
  honkPointer.onPointerDown.AddPersistentListener(&panel, &game::CarControlButtons::OnSoundButtonPressed);
  honkPointer.onPointerUp.AddPersistentListener(&panel, &game::CarControlButtons::OnSoundButtonUnpressed);
  panel._driftButton = CarButton(world, rightGroup, "Drift", &panel._driftButtonImage);
  panel._cameraButton = CarButton(world, rightGroup, "Camera", nullptr);
  panel._towButton = CarButton(world, rightGroup, "Tow", &panel._towButtonImage);
  auto& gearUp = CarButton(world, buttons, "GearUp", nullptr);
  gearUp.onClick.AddPersistentListener(&panel, &game::CarControlButtons::ShiftGearUp);
  panel.gearup = gearUp.GetObject();
  auto& gearDown = CarButton(world, buttons, "GearDown", nullptr);
  gearDown.onClick.AddPersistentListener(&panel, &game::CarControlButtons::ShiftGearDown);
  panel.geardown = gearDown.GetObject();

  engine::Object& readouts = ui::Panel(world, &canvas, "Readouts");
  auto& speed = readouts.AddComponent<game::CarTelemetres>();
  speed._speedText = ui::Label(world, &readouts, "Speed", "");
  engine::Object& rpm = ui::Panel(world, &readouts, "Rpm");
  auto& engineSpeed = rpm.AddComponent<game::RpmManager>();
  engineSpeed.RPMLabel = ui::Label(world, &rpm, "RPMLabel", "");
  engineSpeed.GearLabel = ui::Label(world, &rpm, "Gear", "");
  engineSpeed.rpmIndicator = world.CreateObject("Indicator", &rpm).AddComponent<engine::ui::Image>();
  panel.rpm = rpm;
  return canvas;
}

}  // namespace scenes
