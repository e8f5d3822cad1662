/*
 * Assembles the touch driving screen as a tree of panels and hands each new button, label and
 * image to the component that works with it, then does the separate set-up of the boost's blur.
 * Pedals, steering and boost go to one TouchInput on the controls panel; lights, honk, drift,
 * camera, tow and gears go to one CarControlButtons. Authored numbers are read from the
 * "DrivingHud" values, with the component's present value as the fallback, so a key left out
 * changes nothing. The canvas and the blur are built by independent calls and share no object
 * here.
 */
#include "scenes/driving_hud.h"

#include <array>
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
#include "game/vehicle/radial_blur_feature.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

constexpr const char* kValues = "DrivingHud";

// The colour travels as four numbers in the order red, green, blue, alpha, both in the file and in
// the fallback.
glm::vec4 ColorValue(const SceneValues& values, const char* key, const glm::vec4& fallback) {
  const auto color = values.Get<std::array<float, 4>>(key, {fallback.r, fallback.g, fallback.b, fallback.a});
  return {color[0], color[1], color[2], color[3]};
}

// The designer's values of the boost buttons; what the file leaves out keeps the button's default.
void AuthorBoost(game::DriveInputButton& boost) {
  const SceneValues values(kValues);
  boost.useCarNos = values.Get("boost.useCarNos", boost.useCarNos);
  boost.carNosMax = values.Get("boost.carNosMax", boost.carNosMax);
  boost.blurOn = values.Get("boost.blurOn", boost.blurOn);
  boost.blurOff = values.Get("boost.blurOff", boost.blurOff);
  boost.blurSpeedOn = values.Get("boost.blurSpeedOn", boost.blurSpeedOn);
  boost.blurSpeedOff = values.Get("boost.blurSpeedOff", boost.blurSpeedOff);
  boost.samples = values.Get("boost.samples", boost.samples);
  boost.disableNosEffectOnLow = values.Get("boost.disableNosEffectOnLow", boost.disableNosEffectOnLow);
  boost.stabilizeNOS = values.Get("boost.stabilizeNOS", boost.stabilizeNOS);
  boost.boostOnThreshold = values.Get("boost.boostOnThreshold", boost.boostOnThreshold);
  boost.boostOffThreshold = values.Get("boost.boostOffThreshold", boost.boostOffThreshold);
  boost.debounceOnSeconds = values.Get("boost.debounceOnSeconds", boost.debounceOnSeconds);
  boost.debounceOffSeconds = values.Get("boost.debounceOffSeconds", boost.debounceOffSeconds);
  boost.carResolveTimeout = values.Get("boost.carResolveTimeout", boost.carResolveTimeout);
  boost.carResolvePeriod = values.Get("boost.carResolvePeriod", boost.carResolvePeriod);
  boost.nosCapacity = values.Get("boost.nosCapacity", boost.nosCapacity);
  // The tank starts full. This has to follow the capacity read above: with an authored capacity of
  // 50 the amount becomes 50, while set any earlier it would keep the component's default
  // capacity.
  boost.nosAmount = boost.nosCapacity;
  boost.nosConsumePerSec = values.Get("boost.nosConsumePerSec", boost.nosConsumePerSec);
  boost.nosRegenPerSec = values.Get("boost.nosRegenPerSec", boost.nosRegenPerSec);
  boost.nosEmptyThreshold01 = values.Get("boost.nosEmptyThreshold01", boost.nosEmptyThreshold01);
}

// A pedal or steering button: pressed and held, never clicked. Only the boost moves the camera
// and the blur.
game::DriveInputButton& DriveButton(engine::World& world, engine::Object& parent, const std::string& name, bool boost) {
  engine::Object& object = world.CreateObject(name, &parent);
  object.AddComponent<engine::ui::Button>();
  auto& drive = object.AddComponent<game::DriveInputButton>();
  // True for the two boost buttons; gas, brake, left, right and handbrake pass false.
  drive.affectFOV = boost;
  return drive;
}

// Called once for the button layout and once for the steering wheel layout. Each call reads the
// same authored values into a separate component, so the two boosts have their own amount and
// their own gauge image.
game::DriveInputButton& BoostButton(engine::World& world, engine::Object& parent, const std::string& name) {
  game::DriveInputButton& boost = DriveButton(world, parent, name, true);
  AuthorBoost(boost);
  auto& fill = world.CreateObject("NosFill", &boost.GetObject()).AddComponent<engine::ui::Image>();
  fill.SetSprite("ui/nos_gauge");
  // A full gauge, to agree with the amount that AuthorBoost has just set to the capacity.
  fill.SetFillAmount(1.f);
  boost.nosFillImage = fill;
  return boost;
}

// Returns the button and, when `image` is given, also fills that reference with a new icon, so one
// call sets two of the panel's fields. `name` serves as both the object's name and the icon's file
// name: "Light" shows "icons/Light", and renaming a button with an icon means renaming its sprite
// too.
engine::ui::Button& CarButton(engine::World& world, engine::Object& parent, const std::string& name,
                              engine::Ref<engine::ui::Image>* image) {
  engine::Object& object = world.CreateObject(name, &parent);
  auto& button = object.AddComponent<engine::ui::Button>();
  // Null means a button without an icon: no Image component is added and no sprite is asked for.
  if (image != nullptr) {
    *image = object.AddComponent<engine::ui::Image>();
    (*image)->SetSprite("icons/" + name);
  }
  return button;
}

}  // namespace

engine::Object& BuildDrivingHud(engine::World& world) {
  engine::Object& canvas = ui::Panel(world, nullptr, "DriveCanvas");

  engine::Object& controls = ui::Panel(world, &canvas, "Controls");
  // One component holds both steering layouts: left and right buttons with `nos`, and the wheel
  // with `steeringWheelNos`.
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
  // The listener holds a Ref and tests it at each change, so a slider that outlives its control
  // drops the value instead of writing through a dead pointer.
  slider.onValueChanged.AddListener([control = engine::Ref<engine::vehicle::TouchControl>(wheelControl)](float value) {
    if (control) control->input = value;
  });
  touch.steeringWheel = wheelControl;
  touch.steeringWheelNos = BoostButton(world, controls, "WheelBoost");
  // The duel's manual gearbox leaves no room for steering buttons, whatever the scheme.
  touch.hideSteeringControls = [] {
    // Looked up at each call, not once at build time, because the answer depends on the local car
    // of that moment. With no local car the result is false and the steering controls are not
    // hidden on this account.
    const game::CarManager* car = game::CarManager::GetLocalActiveCarManager();
    return car != nullptr && car->IsDuelRoom();
  };

  engine::Object& buttons = ui::Panel(world, &canvas, "CarButtons");
  auto& panel = buttons.AddComponent<game::CarControlButtons>();
  const SceneValues values(kValues);
  // The panel's own colours are passed as fallbacks, so the component has to be added before they
  // are read.
  panel._onColor = ColorValue(values, "_onColor", panel._onColor);
  panel._offColor = ColorValue(values, "_offColor", panel._offColor);
  engine::Object& leftGroup = ui::Panel(world, &buttons, "LeftGroup");
  engine::Object& rightGroup = ui::Panel(world, &buttons, "RightGroup");
  panel.left = leftGroup;
  panel.right = rightGroup;
  panel._lightButton = CarButton(world, leftGroup, "Light", &panel._lightButtonImage);
  panel._flashLightButton = CarButton(world, leftGroup, "Flashlight", &panel._flashLightButtonImage);
  // The honk sounds for as long as it is held, so it listens for pointer down and pointer up
  // rather than a click. The panel gets its icon but no button reference; the two listeners are
  // its link to the button.
  engine::Object& honk = CarButton(world, leftGroup, "Honk", &panel._honkButtonImage).GetObject();
  auto& honkPointer = honk.AddComponent<engine::ui::PointerHandlers>();
  honkPointer.onPointerDown.AddPersistentListener(&panel, &game::CarControlButtons::OnSoundButtonPressed);
  honkPointer.onPointerUp.AddPersistentListener(&panel, &game::CarControlButtons::OnSoundButtonUnpressed);
  panel._driftButton = CarButton(world, rightGroup, "Drift", &panel._driftButtonImage);
  // No icon reference is kept for the camera button, hence the null.
  panel._cameraButton = CarButton(world, rightGroup, "Camera", nullptr);
  panel._towButton = CarButton(world, rightGroup, "Tow", &panel._towButtonImage);
  // The gear buttons hang directly under "CarButtons", outside the left and right groups, so
  // switching a side group does not take them along. The panel keeps their objects, not their
  // Button components, and the clicks are wired here.
  auto& gearUp = CarButton(world, buttons, "GearUp", nullptr);
  gearUp.onClick.AddPersistentListener(&panel, &game::CarControlButtons::ShiftGearUp);
  panel.gearup = gearUp.GetObject();
  auto& gearDown = CarButton(world, buttons, "GearDown", nullptr);
  gearDown.onClick.AddPersistentListener(&panel, &game::CarControlButtons::ShiftGearDown);
  panel.geardown = gearDown.GetObject();

  engine::Object& readouts = ui::Panel(world, &canvas, "Readouts");
  auto& speed = readouts.AddComponent<game::CarTelemetres>();
  // Labels start empty; the telemetry components hold the references through which the text can be
  // set.
  speed._speedText = ui::Label(world, &readouts, "Speed", "");
  engine::Object& rpm = ui::Panel(world, &readouts, "Rpm");
  auto& engineSpeed = rpm.AddComponent<game::RpmManager>();
  engineSpeed.RPMLabel = ui::Label(world, &rpm, "RPMLabel", "");
  engineSpeed.GearLabel = ui::Label(world, &rpm, "Gear", "");
  engineSpeed.rpmIndicator = world.CreateObject("Indicator", &rpm).AddComponent<engine::ui::Image>();
  engineSpeed.rpmIndicator->SetSprite("ui/rpm_indicator");
  // The engine-speed panel belongs to the readouts but is also handed to the car buttons'
  // component, which is why that panel is built first. The speed label sits one level up, outside
  // "Rpm", so whatever switches this object leaves the speed in view.
  panel.rpm = rpm;
  return canvas;
}

// Writes the authored `settings` and leaves `runtimeAmount` and `runtimeSamples` alone, so a boost
// in progress keeps its own numbers. The fallbacks are the feature's current settings, so a
// repeated call with a key left out keeps what is already there.
void InstallRadialBlur(engine::World& world) {
  game::RadialBlurFeature& blur = game::RadialBlurFeature::Install(world);
  const SceneValues values(kValues);
  // Two numbers, x then y.
  const auto center = values.Get<std::array<float, 2>>("blur.center", {blur.settings.center.x, blur.settings.center.y});
  blur.settings.center = {center[0], center[1]};
  blur.settings.amount = values.Get("blur.amount", blur.settings.amount);
  blur.settings.samples = values.Get("blur.samples", blur.settings.samples);
}

}  // namespace scenes
