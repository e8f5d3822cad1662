/*
 * Checks what a spawned car does while it is driven: lights, horn, tow lift, NOS flame and the
 * stop after the finish. Most tests raise the static events of CarControlButtons or call the car
 * directly, let frames or seconds pass, then read the state of objects, sounds or the vehicle.
 * Stored choices and tuning levels are written between Boot and Spawn, because the car takes them
 * up as it loads. Counters added to static events are removed before their test ends, as the event
 * outlives the local counter.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/core/settings.h"
#include "engine/core/world.h"
#include "engine/device/audio_log.h"
#include "engine/device/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/drive.h"
#include "engine/vehicle/touch_control.h"
#include "engine/vehicle/touch_input.h"
#include "tests/game/vehicle/car_fixture.h"
#include "game/vehicle/car_control_buttons.h"
#include "game/vehicle/car_flashlight.h"
#include "game/vehicle/car_honk.h"

namespace {

using game::CarControlButtons;
using game::CarManager;
using vehicle_testing::CarTest;
using vehicle_testing::Counter;

TEST_F(CarTest, TheLightButtonSwitchesTheHeadlightObjectAndTheLowBeam) {
  Boot();
  Spawn();
  CarManager& car = Car();
  EXPECT_FALSE(car._frontLight->ActiveSelf()) << "a fresh car drives with the lights off";
  // One event drives three things that must agree: the status number in CarData, the headlight
  // object and the vehicle's low beam.
  CarControlButtons::OnChangeLightStatus.Raise(true);
  EXPECT_EQ(car.CarData.LightStatus, 1);
  EXPECT_TRUE(car._frontLight->ActiveSelf());
  EXPECT_TRUE(Vehicle().LowBeam());
  CarControlButtons::OnChangeLightStatus.Raise(false);
  EXPECT_FALSE(car._frontLight->ActiveSelf());
  EXPECT_FALSE(Vehicle().LowBeam());
}

TEST_F(CarTest, BrakeAndReverseLightsFollowTheDriving) {
  Boot();
  Spawn();
  EXPECT_FALSE(Car()._brakeLight->ActiveSelf());
  ASSERT_TRUE(engine::vehicle::Drive(Vehicle(), 1, 0, 1));
  Seconds(1);
  // Reverse input on a car that is still rolling forward counts as braking, so the brake light
  // comes on and the reverse light stays dark. The same input held from a standstill, further
  // down, drives backwards and lights the reverse light instead.
  ASSERT_TRUE(engine::vehicle::Drive(Vehicle(), -1, 0, 0.2));
  Frames(2);
  EXPECT_TRUE(Car()._brakeLight->ActiveSelf());
  EXPECT_FALSE(Car()._reverseLight->ActiveSelf());
  Seconds(0.5);
  EXPECT_FALSE(Car()._brakeLight->ActiveSelf());
  // Braking on from a standstill backs the car up.
  ASSERT_TRUE(engine::vehicle::Drive(Vehicle(), -1, 0, 6));
  Seconds(6);
  EXPECT_TRUE(Car()._reverseLight->ActiveSelf());
}

TEST_F(CarTest, WithoutAnExtraLightTheOwnCarSaysSoAtEveryLookApplication) {
  Boot();
  Counter empty;
  // Added before Spawn because the first raise comes while the car's look is applied there. Added
  // afterwards, the counter would miss it and the count of 1 would fail.
  CarManager::OnEmptyFlashlight.Add(&empty, &Counter::Hit);
  Spawn();
  EXPECT_EQ(empty.count, 1);
  // The argument decides whether the whole look is applied again. With true the count goes from 1
  // to 2, and with false it stays at 2.
  Car().LoadStats(true);
  Frames(1);
  EXPECT_EQ(empty.count, 2);
  Car().LoadStats(false);
  Frames(1);
  EXPECT_EQ(empty.count, 2) << "only a whole look application";
  CarManager::OnEmptyFlashlight.Remove(&empty, &Counter::Hit);
}

TEST_F(CarTest, TheChosenExtraLightShowsAndItsButtonLightsItsEffects) {
  Boot();
  Counter empty;
  CarManager::OnEmptyFlashlight.Add(&empty, &Counter::Hit);
  // The stored number is used directly as the index into _flashlights, so 2 selects
  // _flashlights[2]. Having a light chosen is also what keeps the empty event silent during Spawn.
  Prefs().SetInt("Cobalt_flashlightIndex", 2);
  Spawn();
  CarManager& car = Car();
  EXPECT_EQ(empty.count, 0);
  game::CarFlashlight& chosen = *car._flashlights[2];
  EXPECT_TRUE(chosen._models[0]->ActiveSelf());
  EXPECT_FALSE(car._flashlights[1]->_models[0]->ActiveSelf());

  CarControlButtons::OnChangeFlashlightStatus.Raise(true);
  EXPECT_EQ(car.CarData.FlashlightStatus, 1);
  EXPECT_TRUE(chosen._fxs[0]->IsPlaying());
  EXPECT_FALSE(car._flashlights[1]->_fxs[0]->IsPlaying());
  CarControlButtons::OnChangeFlashlightStatus.Raise(false);
  EXPECT_FALSE(chosen._fxs[0]->IsPlaying());

  // A preview swaps the visible model at once: light 1 appears and the stored choice, light 2, is
  // hidden.
  car.PreviewFlashlight(1);
  EXPECT_TRUE(car._flashlights[1]->_models[0]->ActiveSelf());
  EXPECT_FALSE(chosen._models[0]->ActiveSelf());
  EXPECT_EQ(empty.count, 0) << "a preview raises nothing";
  CarManager::OnEmptyFlashlight.Remove(&empty, &Counter::Hit);
}

TEST_F(CarTest, AnExtraLightWithoutEffectsOnlyWarnsAndTheSameStatusTwiceDoesNothing) {
  Boot();
  auto& flashlight = world().CreateObject("Light").AddComponent<game::CarFlashlight>();
  // A fresh light is already off, so this call returns before it looks at the effects. The first
  // switch to true finds an empty list and warns, and the second changes nothing, which leaves one
  // warning in the log.
  flashlight.ChangeStatus(false);
  EXPECT_EQ(LogCount("No Particle Systems assigned for flashlight effect."), 0U) << "already off";
  flashlight.ChangeStatus(true);
  flashlight.ChangeStatus(true);
  EXPECT_EQ(LogCount("No Particle Systems assigned for flashlight effect."), 1U);
  // A null entry makes the list non-empty, so switching off now reaches the entries and gives the
  // other warning in place of the first.
  flashlight._fxs.emplace_back(nullptr);
  flashlight.ChangeStatus(false);
  EXPECT_EQ(LogCount("A ParticleSystem in _fxs is null!"), 1U);
}

// Starts each horn test with horn 2 stored and the car spawned. The audio log is cleared last, so
// sounds from loading the scene do not enter the counts.
class HornTest : public CarTest {
 protected:
  void SetUp() override {
    Boot();
    Prefs().SetInt("Cobalt_honkIndex", 2);
    Spawn();
    engine::AudioLog::Of(world()).Clear();
  }
  // Completes the clip name: "Start" counts the plays of "Honks/Honk 2 Start".
  std::size_t Played(const std::string& part) { return engine::AudioLog::Of(world()).Count("Honks/Honk 2 " + part); }
  game::CarHonk& Honk() { return *Car()._honk; }
};

TEST_F(HornTest, ATapShorterThanTwiceTheStartSoundNeverLoops) {
  CarControlButtons::OnPressSoundButton.Raise();
  EXPECT_EQ(Car().CarData.HonkStatus, 1);
  // The loop begins about 0.5 s after the press, as the held horn below shows between 0.45 s and
  // 0.55 s. Release at 0.2 s comes well before that and must cancel the pending loop; the further
  // second would reveal one that still started late.
  Seconds(0.2);
  CarControlButtons::OnUnPressSoundButton.Raise();
  EXPECT_EQ(Car().CarData.HonkStatus, 0);
  Seconds(1);
  EXPECT_EQ(Played("Start"), 1U);
  EXPECT_EQ(Played("Finish"), 1U);
  EXPECT_EQ(Played("Loop"), 0U);
  EXPECT_FALSE(Honk()._loopSoundSource->Enabled());
}

TEST_F(HornTest, AHeldHornLoopsAfterTwiceTheStartSoundInRealTime) {
  // Slowed time tells the two clocks apart. After 0.55 s of real time only 0.1375 s of game time
  // has passed, so a horn timed by the game clock would still be waiting when the loop is
  // expected.
  world().GetClock().SetTimeScale(0.25);
  CarControlButtons::OnPressSoundButton.Raise();
  Seconds(0.45);
  EXPECT_EQ(Played("Loop"), 0U);
  Seconds(0.1);  // 0.55 s of real time, a quarter of it of game time
  EXPECT_EQ(Played("Loop"), 1U);
  EXPECT_TRUE(Honk()._loopSoundSource->IsPlaying());
  CarControlButtons::OnUnPressSoundButton.Raise();
  EXPECT_FALSE(Honk()._loopSoundSource->Enabled());
  EXPECT_EQ(Played("Finish"), 1U);
}

TEST_F(HornTest, WithTheSoundOffTheHornSetsItsStatusAndPlaysNothing) {
  // The setting silences the horn but not its status, which is also a field of the string the car
  // sends. The log was cleared in SetUp, so an empty one here means that no sound of any kind was
  // played.
  game::Settings::Instance()->Data.Sound = false;
  CarControlButtons::OnPressSoundButton.Raise();
  EXPECT_EQ(Car().CarData.HonkStatus, 1);
  Seconds(1);
  CarControlButtons::OnUnPressSoundButton.Raise();
  Seconds(0.5);
  EXPECT_EQ(Car().CarData.HonkStatus, 0);
  EXPECT_TRUE(engine::AudioLog::Of(world()).Entries().empty());
}

TEST_F(HornTest, APreviewSoundsOneLoopOfTheChosenHorn) {
  // Horn 1 is previewed while horn 2 is stored, so the clip names show that the argument wins.
  // Start and loop have both begun by 0.6 s, the finish has sounded by 1.1 s, and no release event
  // is needed.
  Car().PreviewHonk(1);
  Seconds(0.6);
  EXPECT_EQ(engine::AudioLog::Of(world()).Count("Honks/Honk 1 Start"), 1U);
  EXPECT_EQ(engine::AudioLog::Of(world()).Count("Honks/Honk 1 Loop"), 1U);
  Seconds(0.5);
  EXPECT_EQ(engine::AudioLog::Of(world()).Count("Honks/Honk 1 Finish"), 1U);
  EXPECT_EQ(Car().CarData.HonkStatus, 0);
}

TEST_F(CarTest, TheTowLiftMovesOverThreeSecondsAndItsArmWaitsForTheLiftToBeUp) {
  Boot();
  Counter available;
  CarManager::OnTowLiftAvailable.Add(&available, &Counter::HitWith);
  Spawn("Sprinter Tow");
  EXPECT_EQ(available.count, 1);
  EXPECT_TRUE(available.last);
  CarManager& car = Car();
  engine::Object& arm = *car._objectEnabledWhenLiftRaised;
  const engine::Transform& lift = car._towLift->GetTransform();
  EXPECT_TRUE(car.IsTowLiftRaised());
  EXPECT_TRUE(arm.ActiveSelf());

  CarControlButtons::OnChangeTowLiftStatus.Raise(true);
  // The raised state follows the order given and not the position: it is already false here,
  // although the lift has yet to travel its three seconds.
  EXPECT_FALSE(car.IsTowLiftRaised());
  EXPECT_FALSE(arm.ActiveSelf()) << "lowering hides the arm at once";
  Seconds(1.5);
  const glm::vec3 midway = lift.LocalPosition();
  EXPECT_GT(midway.y, car._towLiftLoweredPosition.y + 0.01F);
  // A repeated order begins a new three-second move from the present height and does not jump to
  // either end. That is why the wait below is 3.1 s and not the 1.5 s left of the first move.
  car.SetTowLiftLowered(true);  // again: restarts from where it is
  EXPECT_EQ(lift.LocalPosition(), midway);
  Seconds(3.1);
  EXPECT_NEAR(lift.LocalPosition().y, car._towLiftLoweredPosition.y, 1e-4);
  EXPECT_NEAR(lift.LocalEulerAngles().x, car._towLiftLoweredRotation.x, 1e-2);
  EXPECT_FALSE(arm.ActiveSelf());

  car.SetTowLiftLowered(false);
  EXPECT_TRUE(car.IsTowLiftRaised());
  // Together with the 0.2 s below this brackets the end of the move: at 2.9 s the arm is still
  // hidden, at 3.1 s it is shown. Shown earlier, it would appear on a lift that is still moving.
  Seconds(2.9);
  EXPECT_FALSE(arm.ActiveSelf()) << "the arm waits for the whole move";
  Seconds(0.2);
  EXPECT_TRUE(arm.ActiveSelf());
  EXPECT_NEAR(lift.LocalPosition().y, car._towLiftRaisedPosition.y, 1e-4);
  CarManager::OnTowLiftAvailable.Remove(&available, &Counter::HitWith);
}

TEST_F(CarTest, OnlyTheTowTruckOffersItsLift) {
  Boot();
  Counter available;
  CarManager::OnTowLiftAvailable.Add(&available, &Counter::HitWith);
  Spawn();
  // A car without a lift raises the event too, with false, so a listener hears about each spawned
  // car and can withdraw what it offered for the last one.
  EXPECT_EQ(available.count, 1);
  EXPECT_FALSE(available.last);
  EXPECT_FALSE(Car().HasTowLift());
  Car().SetTowLiftLowered(true);  // nothing to lower
  EXPECT_TRUE(Car().IsTowLiftRaised());
  CarManager::OnTowLiftAvailable.Remove(&available, &Counter::HitWith);
}

TEST_F(CarTest, TheNosFlameBurnsWhileTheReserveFallsAndOnlyWithNos) {
  Boot();
  Levels("Cobalt").NosLevel = 1;
  Spawn();
  engine::vehicle::CarController& vehicle = Vehicle();
  engine::Object& flame = *Car()._nosFx;
  EXPECT_FALSE(flame.ActiveSelf());
  // The flame compares the reserve with its value a frame earlier, so setting it lower looks like
  // use. In the next frame the reserve refills, the difference turns positive and the flame goes
  // out.
  vehicle.SetNosAmount(50);
  Frames(1);
  EXPECT_TRUE(flame.ActiveSelf());
  Frames(1);
  EXPECT_FALSE(flame.ActiveSelf()) << "a refilling reserve does not burn";
  // Refilling is stopped so that the steps below are exact. From 49 to 48.97 is a fall of 0.03,
  // under the 0.05 limit. From 48.97 to 0.1 is a large fall, but what remains counts as empty.
  vehicle.SetNosRegeneration(0);
  Frames(1);
  vehicle.SetNosAmount(49);
  Frames(1);
  EXPECT_TRUE(flame.ActiveSelf()) << "falling by more than 0.05";
  vehicle.SetNosAmount(48.97F);
  Frames(1);
  EXPECT_FALSE(flame.ActiveSelf()) << "falling by less";
  vehicle.SetNosAmount(0.1F);
  Frames(1);
  EXPECT_FALSE(flame.ActiveSelf()) << "an empty reserve does not burn";

  // With NOS disabled, even the fall from 40 to 30 must leave the flame dark.
  vehicle.SetNosEnabled(false);
  vehicle.SetNosAmount(40);
  Frames(1);
  vehicle.SetNosAmount(30);
  Frames(1);
  EXPECT_FALSE(flame.ActiveSelf());
}

// The held button is the flame's second trigger, apart from a falling reserve. Holding the reserve
// steady keeps the first trigger from hiding a fault in this one.
TEST_F(CarTest, TheNosFlameBurnsWhileTheNosButtonIsHeld) {
  Boot();
  Levels("Cobalt").NosLevel = 1;
  Spawn();
  world().FindByPath("DriveCanvas/Controls", true)->SetActive(false);  // this test's layer alone
  engine::Object& controls = world().CreateObject("Controls");
  auto& touch = controls.AddComponent<engine::vehicle::TouchInput>();
  auto& nos = world().CreateObject("NOS", &controls).AddComponent<engine::vehicle::TouchControl>();
  touch.nos = &nos;
  Vehicle().SetNosConsumption(0);  // a steady reserve: only the button can light it
  Frames(2);
  engine::Object& flame = *Car()._nosFx;
  EXPECT_FALSE(flame.ActiveSelf());
  nos.input = 1;
  Frames(2);
  EXPECT_TRUE(flame.ActiveSelf());
  nos.input = 0;
  Frames(2);
  EXPECT_FALSE(flame.ActiveSelf());
}

TEST_F(CarTest, TheFinishStopBrakesTheCarToAHaltAndGivesItsDragBack) {
  Boot();
  Spawn();
  engine::vehicle::CarController& vehicle = Vehicle();
  engine::physics::Rigidbody& body = *vehicle.Body();
  const float drag = body.Drag();
  ASSERT_TRUE(engine::vehicle::Drive(vehicle, 1, 0, 4));
  Seconds(4);
  ASSERT_GT(vehicle.Speed(), 20);

  Car().StopAfterFinish();
  EXPECT_FALSE(vehicle.CanControl());
  EXPECT_FLOAT_EQ(vehicle.Throttle(), 0);
  // The stop adds 2 to the body's drag for as long as it lasts and has to remember the earlier
  // value to give it back.
  EXPECT_FLOAT_EQ(body.Drag(), drag + 2);
  Seconds(1.5);
  // The brake climbs in a straight line from 0.3 to 1 over 3 s, so at 1.5 s it stands at 0.3 + 0.7
  // * 0.5 = 0.65. The handbrake stays at 0 until the ramp is done.
  EXPECT_NEAR(vehicle.Brake(), 0.3F + 0.7F * 0.5F, 0.03F) << "halfway through the 3 s ramp";
  EXPECT_FLOAT_EQ(vehicle.Handbrake(), 0);
  Seconds(1.6);
  EXPECT_FLOAT_EQ(vehicle.Brake(), 1);
  EXPECT_FLOAT_EQ(vehicle.Handbrake(), 1);
  Seconds(10);
  // The stop counts as finished below 0.2 m/s, and Speed is in km/h, hence the factor 3.6: 0.72
  // km/h. Only then is the added drag taken off.
  EXPECT_LT(vehicle.Speed(), 0.2F * 3.6F + 0.01F);
  EXPECT_FLOAT_EQ(body.Drag(), drag);
  EXPECT_FALSE(vehicle.CanControl()) << "control stays off";
}

TEST_F(CarTest, AFinishStopWithoutBrakeTimeStillRampsForAFewFramesAndAStopRestartedKeepsTheDrag) {
  Boot();
  Spawn();
  engine::vehicle::CarController& vehicle = Vehicle();
  const float drag = vehicle.Body()->Drag();
  ASSERT_TRUE(engine::vehicle::Drive(vehicle, 1, 0, 3));
  Seconds(3);
  Car()._stopBrakeTime = 0;
  Car().StopAfterFinish();
  Frames(1);
  EXPECT_LT(vehicle.Brake(), 1);
  // A second call while the first stop is running must keep the drag remembered by the first.
  // Taking the raised value as the car's own would give drag + 4 now and leave drag + 2 at the
  // end.
  Car().StopAfterFinish();  // the finish line again
  EXPECT_FLOAT_EQ(vehicle.Body()->Drag(), drag + 2) << "raised once, not twice";
  Frames(4);  // 0.05 s
  EXPECT_FLOAT_EQ(vehicle.Brake(), 1);
  EXPECT_FLOAT_EQ(vehicle.Handbrake(), 1);
  Seconds(10);
  EXPECT_FLOAT_EQ(vehicle.Body()->Drag(), drag);
}

TEST_F(CarTest, AFinishStopOfACarAlreadyCrawlingNeverBacksItAway) {
  Boot();
  Spawn();
  engine::vehicle::CarController& vehicle = Vehicle();
  Seconds(1);  // settled on its wheels, at a standstill
  // Brake input on a standing car normally engages reverse, as the reverse light test relies on.
  // Six seconds take this stop past its 3 s ramp to full brake, and the direction must still be
  // forward.
  Car().StopAfterFinish();
  Seconds(2);
  EXPECT_LT(vehicle.Speed(), 1.F) << "halfway through the brake ramp";
  Seconds(4);
  EXPECT_EQ(vehicle.Direction(), 1) << "the brake of a halted car is no reverse pedal";
  EXPECT_LT(vehicle.Speed(), 1.F);
}

TEST_F(CarTest, ACarSwitchedOffDuringItsFinishStopComesBackWithItsOwnDrag) {
  Boot();
  Spawn();
  engine::vehicle::CarController& vehicle = Vehicle();
  const float drag = vehicle.Body()->Drag();
  ASSERT_TRUE(engine::vehicle::Drive(vehicle, 1, 0, 3));
  Seconds(3);
  Car().StopAfterFinish();
  Seconds(1);
  ASSERT_FLOAT_EQ(vehicle.Body()->Drag(), drag + 2);
  // Switching the object off ends the routine that would have taken the extra drag away. The drag
  // must therefore come back by another path, or the car would stay at drag + 2 after it is
  // switched on again.
  Car().GetObject().SetActive(false);  // the stop routine ends with it
  Frames(1);
  Car().GetObject().SetActive(true);
  Seconds(10);
  EXPECT_FLOAT_EQ(vehicle.Body()->Drag(), drag);
}

}  // namespace
