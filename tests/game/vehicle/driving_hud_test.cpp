/*
 * Drives the in-game controls through simulated time and checks what reaches the car, the camera,
 * the blur and the readouts. A test sets a button's pressing flag or clicks through the UI driver,
 * lets frames pass, and then reads the result, since input takes effect as frames run. The fixture
 * boots the world, so tests start at Spawn; a preference that picks the control layout has to be
 * written before that call. Objects are found by scene path, which ties these tests to the names
 * in the DriveCanvas hierarchy.
 */
#include <gtest/gtest.h>

#include <string>

#include "car_fixture.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/handling_settings.h"
#include "engine/vehicle/touch_input.h"
#include "game/vehicle/car_control_buttons.h"
#include "game/vehicle/car_telemetres.h"
#include "game/vehicle/drive_input_button.h"
#include "game/vehicle/radial_blur_feature.h"
#include "game/core/settings.h"
#include "game/vehicle/car_templates.h"
#include <fmt/format.h>

namespace vehicle_testing {
namespace {

using engine::vehicle::ChaseCamera;
using engine::vehicle::MobileInputMode;
using engine::vehicle::TouchInput;
using game::DriveInputButton;
using game::RadialBlurFeature;

constexpr const char* kControls = "DriveCanvas/Controls/";

class DrivingHudTest : public CarTest {
 protected:
  // The screen size is set before Boot so that the world starts with it. Boot is done here, so the
  // tests below do not call it.
  void SetUp() override {
    world().Device().screenWidth = 64;
    world().Device().screenHeight = 32;
    Boot();
  }
  // The driver gets a callback that advances this fixture's clock, so waiting inside a click or
  // slide runs real frames. The callback holds this and must not outlive the fixture.
  engine::ui::UiDriver Driver() {
    return engine::ui::UiDriver(world(), [this](double seconds) { Seconds(seconds); });
  }
  // The name must exist under kControls and carry a DriveInputButton, as the result is
  // dereferenced directly. The true flag lets the lookup reach inactive objects, such as the
  // buttons of the layout not in use.
  DriveInputButton& Button(const std::string& name) {
    return *world().FindByPath(std::string(kControls) + name, true)->GetComponent<DriveInputButton>();
  }
  // Looked up on each call rather than kept, so it can be asked again after another scene is
  // loaded.
  RadialBlurFeature& Blur() { return *RadialBlurFeature::Find(world()); }
  ChaseCamera& Cam() { return *engine::vehicle::VehicleManager::ActivePlayerCamera(); }
  std::string Text(const std::string& path) {
    return world().FindByPath(path, true)->GetComponent<engine::ui::TextLabel>()->Text();
  }
};

// The view goes from 72 to 88 and back and is compared exactly, because it lands on its target.
// The blur is compared with a tolerance, as it approaches 0.6 and zero gradually.
TEST_F(DrivingHudTest, HoldingBoostWidensTheViewAndBlursWhileGasAloneDoesNot) {
  Spawn();
  Button("Gas").pressing = true;
  Seconds(1);
  EXPECT_EQ(Cam().MaximumFOV(), 72.f) << "gas moves neither the view nor the blur";
  EXPECT_LT(Blur().runtimeAmount, 0.001f);

  // Boost among several held buttons: the pedals do not ease the effect back.
  Button("Boost").pressing = true;
  Button("Brake").pressing = true;
  Seconds(1.5);
  EXPECT_EQ(Cam().MaximumFOV(), 88.f);
  EXPECT_NEAR(Blur().runtimeAmount, 0.6f, 0.01f);
  EXPECT_EQ(Blur().runtimeSamples, 18);
  EXPECT_GT(Vehicle().Boost(), 0.9f) << "the touch layer feeds the car";

  // Gas and Brake stay held, so the return to rest comes from letting go of Boost alone.
  Button("Boost").pressing = false;
  Seconds(2);
  EXPECT_EQ(Cam().MaximumFOV(), 72.f);
  EXPECT_LT(Blur().runtimeAmount, 0.02f);
}

TEST_F(DrivingHudTest, TheSteeringWheelLayoutBoostsWithItsOwnButton) {
  // Must precede Spawn, which picks the layout from this preference; 2 is the steering wheel.
  Prefs().SetInt("controls", 2);
  Spawn();
  Button("WheelBoost").pressing = true;
  Seconds(1.5);
  EXPECT_GT(Vehicle().Boost(), 0.9f);
  EXPECT_EQ(Cam().MaximumFOV(), 88.f);
  ASSERT_TRUE(Driver().Slide("DriveCanvas/Controls/SteeringWheel", -0.5f).ok);
  // One frame carries the slider's value to the car.
  Frames(1);
  EXPECT_FLOAT_EQ(Vehicle().Steer(), -0.5f);
}

TEST_F(DrivingHudTest, AtLowQualityTheGaugeDrainsButTheViewStaysAtRest) {
  Spawn();
  // Set after Spawn, so the effect has to consult the quality while running and not just at the
  // start.
  game::Settings::Instance()->Data.Quality = game::QualityTypes::Low;
  Button("Boost").pressing = true;
  Seconds(1);
  EXPECT_EQ(Cam().MaximumFOV(), 72.f);
  EXPECT_EQ(Blur().runtimeAmount, 0.f);
}

// A reserve of 4 out of 100 counts as empty: the gauge reads 0 and the view stays at 72. The
// button stays held through the refill, so boosting begins without a new press once there is
// enough.
TEST_F(DrivingHudTest, AnEmptyReserveShowsZeroAndRefusesTheBoost) {
  Spawn();
  DriveInputButton& boost = Button("Boost");
  // Without this the reserve would climb above 4 during the 30 frames and the boost would be
  // granted.
  Vehicle().SetNosRegeneration(0.f);
  Vehicle().SetNosAmount(4.f);  // exactly 4 % of 100
  boost.pressing = true;
  Frames(30);
  EXPECT_EQ(boost.nosFillImage->FillAmount(), 0.f);
  EXPECT_EQ(Cam().MaximumFOV(), 72.f);
  Vehicle().SetNosAmount(50.f);
  Frames(30);
  // The tolerance leaves room for what the boost uses up in those 30 frames, about half a second.
  EXPECT_NEAR(boost.nosFillImage->FillAmount(), 0.5f, 0.05f);
  EXPECT_GT(Cam().MaximumFOV(), 72.f);
}

// The input builds up over frames while held but falls to 0 within one frame here, with no easing
// out. Pressing is cleared as well, so making the button interactable again does not bring the
// input back by itself.
TEST_F(DrivingHudTest, ANonInteractableButtonDropsItsInputAtOnce) {
  Spawn();
  DriveInputButton& gas = Button("Gas");
  gas.pressing = true;
  Frames(30);
  ASSERT_GT(gas.input, 0.5f);
  gas.button->SetInteractable(false);
  Frames(1);
  EXPECT_EQ(gas.input, 0.f);
  EXPECT_FALSE(gas.pressing);
}

// With useCarNos off the button runs its own gauge, from 1 down to 0 in 2.4 s. After 2.3 s about 1
// - 2.3 / 2.4 = 0.042 is left, just above 0.04; at 2.5 s it has stopped at 0 rather than going
// negative.
TEST_F(DrivingHudTest, TheLocalGaugeEmptiesAfterTwoPointFourSecondsAndRefills) {
  Spawn();
  DriveInputButton& boost = Button("Boost");
  boost.useCarNos = false;
  boost.pressing = true;
  Seconds(2.3);
  EXPECT_GT(boost.nosAmount, 0.04f);
  Seconds(0.2);
  EXPECT_EQ(boost.nosAmount, 0.f);
  EXPECT_EQ(boost.nosFillImage->FillAmount(), 0.f);
  boost.pressing = false;
  // The refill is slower than the drain: 0.15 per second, so nearly 7 s from empty to full.
  Seconds(1);
  EXPECT_NEAR(boost.nosAmount, 0.15f, 0.01f);
}

// Boosting starts somewhere above 0.7 and ends somewhere below 0.65, and the input must stay past
// the limit for a while before the answer changes. State carries over from step to step, so the
// rows cannot be reordered.
TEST_F(DrivingHudTest, TheBoostInputIsDebouncedWithHysteresis) {
  Spawn();
  DriveInputButton& boost = Button("Boost");
  boost.SetEnabled(false);  // asked by the test alone
  boost.car = &Vehicle();
  world().FindByPath("DriveCanvas/Controls", true)->SetActive(false);  // nobody else writes the input
  struct Step {
    float input;
    int frames;
    bool boosting;
  };
  const Step steps[] = {
      {0.8f, 2, false},  // 0.033 s up: not yet
      {0.8f, 2, true},   // 0.066 s: taken
      {0.65f, 30, true}, // between the thresholds: kept
      {0.5f, 8, true},   // 0.133 s down: not yet
      {0.5f, 2, false},  // 0.166 s: taken
      {0.7f, 10, false}, // between: kept off
  };
  bool boosting = false;
  for (const Step& step : steps) {
    Vehicle().SetBoost(step.input);
    // Asked once per frame, because the hold time is followed across calls; only the answer after
    // a step's last frame is compared.
    for (int frame = 0; frame < step.frames; ++frame) {
      Frames(1);
      boosting = boost.IsCarBoosting();
    }
    EXPECT_EQ(boosting, step.boosting) << "input " << step.input << " for " << step.frames << " frames";
  }
}

TEST_F(DrivingHudTest, InTheGarageAHeldButtonGivesNothingAndTheBlurFades) {
  Spawn();
  DriveInputButton& boost = Button("Boost");
  boost.pressing = true;
  Seconds(1);
  ASSERT_GT(Blur().runtimeAmount, 0.5f);
  Load("Main");
  auto& garageButton = world().CreateObject("GarageButton").AddComponent<DriveInputButton>();
  garageButton.radialBlur = &Blur();
  // Set by hand so that there is a blur to fade in this scene, whatever the load left behind.
  Blur().runtimeAmount = 0.6f;
  garageButton.pressing = true;
  Seconds(1);
  EXPECT_EQ(garageButton.input, 0.f);
  EXPECT_FALSE(garageButton.pressing);
  EXPECT_LT(Blur().runtimeAmount, 0.1f);
}

TEST_F(DrivingHudTest, TheSearchTakesTheOwnCarNearestTheCamera) {
  Spawn();
  DriveInputButton& boost = Button("Boost");
  engine::vehicle::CarController* found = nullptr;
  ASSERT_TRUE(boost.TryFindLocalCar(found));
  EXPECT_EQ(found, &Vehicle()) << "the only car";
  // A second car nearer the camera than the first.
  const glm::vec3 camera = Cam().GetTransform().Position();
  // One unit from the camera, closer than the car it follows, so the search has to change its
  // answer.
  engine::Object* other = world().GetResources().Instantiate(game::CarTemplatePath("Damas"), camera + glm::vec3(0, 0, 1),
                                                             glm::quat(1, 0, 0, 0));
  ASSERT_NE(other, nullptr);
  Frames(1);
  ASSERT_TRUE(boost.TryFindLocalCar(found));
  EXPECT_EQ(found, other->GetComponent<engine::vehicle::CarController>());
}

TEST_F(DrivingHudTest, SpeedAndGearReadOffTheActiveCar) {
  Spawn();
  Button("Gas").pressing = true;
  Seconds(2);
  const std::string speed = Text("DriveCanvas/Readouts/Speed");
  // Speed is rounded to a whole number: 57.6 would read "58 <size=40>KM/H</size>".
  EXPECT_EQ(speed, fmt::format("{:.0f} <size=40>KM/H</size>", Vehicle().Speed()));
  EXPECT_TRUE(speed.ends_with(" <size=40>KM/H</size>"));
  // Gears count from 0 inside the car and from 1 on the display, so gear 0 reads "1".
  EXPECT_EQ(Text("DriveCanvas/Readouts/Rpm/Gear"), std::to_string(Vehicle().CurrentGear() + 1));
  Button("Gas").pressing = false;
  // Manual mode keeps the gearbox from picking a gear itself. Reverse then gets half a second to
  // engage; neutral is shown as a single space.
  Vehicle().SetGearbox(engine::vehicle::GearboxMode::Manual);
  Vehicle().ShiftToReverse();
  Frames(30);
  EXPECT_EQ(Text("DriveCanvas/Readouts/Rpm/Gear"), "R");
  Vehicle().ShiftToNeutral();
  Frames(1);
  EXPECT_EQ(Text("DriveCanvas/Readouts/Rpm/Gear"), " ");
}

TEST_F(DrivingHudTest, TheRedZoneStartsByOffsetOrShareAndAHighRevverWidensItForGood) {
  Spawn();
  auto& rpm = *world().FindByPath("DriveCanvas/Readouts/Rpm", true)->GetComponent<game::RpmManager>();
  struct Case {
    float maxRPM;
    float redOffset;
    float rpm;
    bool red;
  };
  // The zone includes its first value: 7000 - 500 = 6500 is red and 6499 is not. In these rows the
  // offset decides, since the 0.95 share starts later, at 6650 of 7000 and 8550 of 9000.
  const Case cases[] = {{7000, 500, 6499, false}, {7000, 500, 6500, true}, {7000, 2000, 5000, true},
                        {7000, 2000, 4999, false}, {9000, 500, 6999, false}, {9000, 500, 7000, true}};
  for (const Case& test : cases) {
    // IsRedZone takes the offset as given, so the widening to 2000 above 8000 is applied here by
    // hand; the component's own widening is checked below.
    EXPECT_EQ(game::RpmManager::IsRedZone(test.rpm, test.maxRPM, test.maxRPM > 8000 ? 2000 : test.redOffset, 0.95f),
              test.red)
        << test.rpm << " of " << test.maxRPM;
  }
  Vehicle().SetMaxEngineRPM(9000);
  Frames(1);
  EXPECT_EQ(rpm.redOffset, 2000.f);
  // Back at 7000 the wider offset remains, so red would now begin at 5000 instead of 6500.
  Vehicle().SetMaxEngineRPM(7000);
  Frames(1);
  EXPECT_EQ(rpm.redOffset, 2000.f) << "stays";
}

TEST_F(DrivingHudTest, TheControlsSchemeSetsTheInputModeAndThePreset) {
  struct Case {
    int controls;
    MobileInputMode mode;
    int preset;
  };
  // Schemes 2 and 3 give the same result: the steering wheel and preset 3.
  const Case cases[] = {{1, MobileInputMode::TouchButtons, 0}, {2, MobileInputMode::SteeringWheel, 3}, {3, MobileInputMode::SteeringWheel, 3}};
  for (const Case& test : cases) {
    Prefs().SetInt("controls", test.controls);
    // Repeated for each scheme, because the preference takes effect on spawning.
    Spawn();
    EXPECT_EQ(TouchInput::InputMode(), test.mode) << "controls " << test.controls;
    EXPECT_EQ(engine::vehicle::HandlingSettings::SelectedPreset(), test.preset) << "controls " << test.controls;
    const bool wheel = test.mode == MobileInputMode::SteeringWheel;
    EXPECT_EQ(world().FindByPath(std::string(kControls) + "SteeringWheel", true)->ActiveSelf(), wheel);
    EXPECT_EQ(world().FindByPath(std::string(kControls) + "Left", true)->ActiveSelf(), !wheel);
    EXPECT_EQ(world().FindByPath(std::string(kControls) + "WheelBoost", true)->ActiveSelf(), wheel);
    EXPECT_EQ(world().FindByPath(std::string(kControls) + "Boost", true)->ActiveSelf(), !wheel);
  }
}

TEST_F(DrivingHudTest, DriftAndLightButtonsActOncePerClickAfterReEnabling) {
  Spawn();
  auto& panel = *world().FindByPath("DriveCanvas/CarButtons", true)->GetComponent<game::CarControlButtons>();
  // Turning the panel off and on would expose handlers added twice: one click would then toggle
  // drift on and straight off again.
  panel.SetEnabled(false);
  panel.SetEnabled(true);
  ASSERT_TRUE(Driver().Click("DriveCanvas/CarButtons/RightGroup/Drift").ok);
  EXPECT_TRUE(panel.DriftStatus());
  EXPECT_EQ(Vehicle().SelectedHandlingPreset(), 2);
  EXPECT_EQ(panel._driftButtonImage->Color(), panel._onColor);
  ASSERT_TRUE(Driver().Click("DriveCanvas/CarButtons/RightGroup/Drift").ok);
  EXPECT_EQ(Vehicle().SelectedHandlingPreset(), 1);
  ASSERT_TRUE(Driver().Click("DriveCanvas/CarButtons/LeftGroup/Light").ok);
  EXPECT_TRUE(panel.LightStatus());
  EXPECT_EQ(panel._lightButtonImage->Color(), panel._onColor);
}

// The button's on colour stands for a lowered lift. The truck spawns with the lift raised, so the
// button starts in its off colour and the first press brings the lift down.
TEST_F(DrivingHudTest, TheTowTruckShowsTheTowButtonOffAndTheFirstPressLowersTheLift) {
  Spawn("Sprinter Tow");
  Seconds(0.5);
  auto& panel = *world().FindByPath("DriveCanvas/CarButtons", true)->GetComponent<game::CarControlButtons>();
  ASSERT_TRUE(panel._towButton->GetObject().ActiveSelf());
  EXPECT_EQ(panel._towButtonImage->Color(), panel._offColor);
  ASSERT_TRUE(Car().IsTowLiftRaised());
  ASSERT_TRUE(Driver().Click("DriveCanvas/CarButtons/RightGroup/Tow").ok);
  EXPECT_EQ(panel._towButtonImage->Color(), panel._onColor);
  EXPECT_FALSE(Car().IsTowLiftRaised());
}

}  // namespace
}  // namespace vehicle_testing
