#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/vehicle/vehicle_types.h"

namespace engine::physics {
class Rigidbody;
}

namespace engine::vehicle {

class VehicleLight;
class Wheel;
struct VehicleState;

// A drivable car on the Rigidbody of its object, on Bullet's raycast vehicle. Its wheels are the
// Wheel components below it and its lights the VehicleLight components below it, gathered when it
// starts (RebuildWheels gathers them again); until then the accessors read what is below it now. It drives by its inputs at every physics step:
// engine, clutch and gearbox, brakes, steering, down force, NOS and turbo, driving aids and a hard
// top speed. Who writes the inputs is the caller's business: the touch layer for the scene's active
// player vehicle, a network stream, a test, or a held drive (HoldInputs).
class CarController : public Component {
 public:
  // The NOS reserve is full at this amount.
  static constexpr float kNosCapacity = 100.f;

  CarController();
  ~CarController() override;

  // ---- Inputs ---------------------------------------------------------------------------------
  [[nodiscard]] const CarInputs& Inputs() const { return inputs_; }
  // Every value clamped to its range.
  void SetInputs(const CarInputs& inputs);
  [[nodiscard]] float Throttle() const { return inputs_.throttle; }
  void SetThrottle(float value);
  [[nodiscard]] float Brake() const { return inputs_.brake; }
  void SetBrake(float value);
  [[nodiscard]] float Steer() const { return inputs_.steer; }
  void SetSteer(float value);
  [[nodiscard]] float Handbrake() const { return inputs_.handbrake; }
  void SetHandbrake(float value);
  [[nodiscard]] float Boost() const { return inputs_.boost; }
  void SetBoost(float value);
  [[nodiscard]] float Clutch() const { return inputs_.clutch; }
  void SetClutch(float value);
  [[nodiscard]] float Fuel() const { return inputs_.fuel; }
  void SetFuel(float value);
  // For the next `seconds` of game time the car drives by these inputs whatever else writes them;
  // then it goes back to its own. A new hold replaces the old one. Refused (false, logged) for a
  // time that is not a positive number.
  bool HoldInputs(const CarInputs& inputs, double seconds);
  void ReleaseInputs();
  [[nodiscard]] bool IsHoldingInputs() const;
  // The inputs the car drives by now: the held ones while a hold lasts, else its own.
  [[nodiscard]] const CarInputs& EffectiveInputs() const;

  // The player's input layer feeds a car only while it can be controlled and is not driven by an
  // outside controller (a remote stream, a test). Inputs written directly always count.
  [[nodiscard]] bool CanControl() const { return canControl_; }
  void SetCanControl(bool canControl) { canControl_ = canControl; }
  [[nodiscard]] bool ExternalController() const { return externalController_; }
  void SetExternalController(bool external) { externalController_ = external; }
  [[nodiscard]] bool TakesPlayerInput() const { return canControl_ && !externalController_; }

  // ---- Gearbox ----------------------------------------------------------------------------------
  // Index into the gear table, 0 = first gear.
  [[nodiscard]] int CurrentGear() const { return currentGear_; }
  // 1 forward, -1 reverse.
  [[nodiscard]] int Direction() const { return direction_; }
  [[nodiscard]] bool IsReverse() const { return direction_ < 0; }
  [[nodiscard]] bool IsNeutral() const { return neutral_; }
  // True for the short moment a shift takes; the engine is disconnected meanwhile.
  [[nodiscard]] bool IsChangingGear() const;
  // One gear up or down. Down from first gear at a standstill is reverse, up from reverse or
  // neutral is first gear. In automatic mode the gearbox may shift again by itself.
  void ShiftUp();
  void ShiftDown();
  // A gear outside the table is refused (logged).
  void ShiftToGear(int gear);
  void ShiftToReverse();
  void ShiftToNeutral();
  [[nodiscard]] GearboxMode Gearbox() const { return gearbox_; }
  void SetGearbox(GearboxMode mode) { gearbox_ = mode; }
  [[nodiscard]] bool AutomaticGear() const { return gearbox_ == GearboxMode::Automatic; }
  void SetAutomaticGear(bool automatic) { gearbox_ = automatic ? GearboxMode::Automatic : GearboxMode::Manual; }
  // On: the clutch slips and engages by itself; off: the clutch input works it.
  [[nodiscard]] bool AutomaticClutch() const { return automaticClutch_; }
  void SetAutomaticClutch(bool automatic) { automaticClutch_ = automatic; }
  // The gear table. An empty table gets a six-speed one spread over the top speed.
  [[nodiscard]] const std::vector<Gear>& Gears() const { return gears_; }
  void SetGears(std::vector<Gear> gears);
  // 0..1: the automatic gearbox takes the next gear once the car passes the gear's speed for the
  // next gear and the engine turns at least this share of its maximum speed.
  [[nodiscard]] float GearShiftingThreshold() const { return gearShiftingThreshold_; }
  void SetGearShiftingThreshold(float threshold);
  // 0..1: below this share of its maximum speed (as the wheels turn it) the automatic clutch slips.
  [[nodiscard]] float ClutchingThreshold() const { return clutchingThreshold_; }
  void SetClutchingThreshold(float threshold);

  // ---- Engine and limits ------------------------------------------------------------------------
  [[nodiscard]] float EngineRPM() const { return engineRPM_; }
  [[nodiscard]] float MinEngineRPM() const { return minEngineRPM_; }
  void SetMinEngineRPM(float rpm);
  [[nodiscard]] float MaxEngineRPM() const { return maxEngineRPM_; }
  void SetMaxEngineRPM(float rpm);
  // Newton-metres: the peak and what the engine gives now. More than 1e6 is refused.
  [[nodiscard]] float MaxEngineTorque() const { return maxEngineTorque_; }
  void SetMaxEngineTorque(float torque);
  [[nodiscard]] float EngineTorque() const { return engineTorque_; }
  // Seconds-ish: how slowly the engine's speed follows the throttle off the clutch (> 0).
  [[nodiscard]] float EngineInertia() const { return engineInertia_; }
  void SetEngineInertia(float inertia);
  // km/h over the ground; the car never goes faster along it, under power or not. A fall is not held.
  [[nodiscard]] float TopSpeed() const { return topSpeed_; }
  void SetTopSpeed(float kmh);
  // Newton-metres per braked wheel at full brake.
  [[nodiscard]] float BrakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float torque);
  [[nodiscard]] float HandbrakeTorque() const { return handbrakeTorque_; }
  void SetHandbrakeTorque(float torque);
  // Newtons of push down per m/s of speed.
  [[nodiscard]] float DownForce() const { return downForce_; }
  void SetDownForce(float force);
  [[nodiscard]] DriveType GetDriveType() const { return driveType_; }
  void SetDriveType(DriveType type) { driveType_ = type; }
  // Degrees of front-wheel steering at a standstill and at high speed (100 km/h and beyond).
  [[nodiscard]] float SteerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees);
  [[nodiscard]] float HighSpeedSteerAngle() const { return highSpeedSteerAngle_; }
  void SetHighSpeedSteerAngle(float degrees);
  // The rev limiter cuts the engine in bursts at its maximum speed; off, the power just fades there.
  [[nodiscard]] bool RevLimiter() const { return revLimiter_; }
  void SetRevLimiter(bool on) { revLimiter_ = on; }
  [[nodiscard]] bool IsRevLimiting() const { return revLimiting_; }
  // Flames from the exhaust when the throttle is lifted at high engine speed or the limiter cuts.
  [[nodiscard]] bool ExhaustFlame() const { return exhaustFlame_; }
  void SetExhaustFlame(bool on) { exhaustFlame_ = on; }
  [[nodiscard]] bool IsExhaustFlaming() const { return exhaustFlaming_; }

  // ---- NOS and turbo ----------------------------------------------------------------------------
  [[nodiscard]] bool NosEnabled() const { return nosEnabled_; }
  void SetNosEnabled(bool enabled) { nosEnabled_ = enabled; }
  // 0..kNosCapacity.
  [[nodiscard]] float NosAmount() const { return nosAmount_; }
  void SetNosAmount(float amount);
  // Reserve per second spent while boosting and won back while not.
  [[nodiscard]] float NosConsumption() const { return nosConsumption_; }
  void SetNosConsumption(float perSecond);
  [[nodiscard]] float NosRegeneration() const { return nosRegeneration_; }
  void SetNosRegeneration(float perSecond);
  // NOS enabled, reserve left and the boost input at least half down.
  [[nodiscard]] bool IsBoosting() const { return boosting_; }
  [[nodiscard]] bool TurboEnabled() const { return turboEnabled_; }
  void SetTurboEnabled(bool enabled) { turboEnabled_ = enabled; }
  // 0..1, builds with throttle and engine speed.
  [[nodiscard]] float TurboPressure() const { return turboPressure_; }

  // ---- Driving aids -----------------------------------------------------------------------------
  [[nodiscard]] bool ABS() const { return abs_; }
  void SetABS(bool on) { abs_ = on; }
  [[nodiscard]] bool ESP() const { return esp_; }
  void SetESP(bool on) { esp_ = on; }
  [[nodiscard]] bool TCS() const { return tcs_; }
  void SetTCS(bool on) { tcs_ = on; }
  [[nodiscard]] bool SteeringHelper() const { return steeringHelper_; }
  void SetSteeringHelper(bool on) { steeringHelper_ = on; }
  [[nodiscard]] bool CounterSteering() const { return counterSteering_; }
  void SetCounterSteering(bool on) { counterSteering_ = on; }

  // ---- Handling presets -------------------------------------------------------------------------
  // Four presets to begin with (0 touch buttons, 1 standard, 2 drift, 3 steering wheel).
  [[nodiscard]] const std::vector<FrictionPreset>& HandlingPresets() const { return presets_; }
  // An empty list is refused (logged); the selection is kept within the new list.
  void SetHandlingPresets(std::vector<FrictionPreset> presets);
  // None outside the list.
  [[nodiscard]] FrictionPreset* HandlingPreset(int index);
  [[nodiscard]] int SelectedHandlingPreset() const { return selectedPreset_; }
  // An index outside the list is refused (logged, false).
  bool SelectHandlingPreset(int index);
  // The wheels' friction now.
  [[nodiscard]] const FrictionPreset& CurrentFriction() const { return presets_[static_cast<std::size_t>(selectedPreset_)]; }

  // ---- Lights -----------------------------------------------------------------------------------
  [[nodiscard]] bool LowBeam() const { return lowBeam_; }
  void SetLowBeam(bool on) { lowBeam_ = on; }
  [[nodiscard]] bool HighBeam() const { return highBeam_; }
  void SetHighBeam(bool on) { highBeam_ = on; }
  [[nodiscard]] IndicatorMode Indicator() const { return indicator_; }
  void SetIndicator(IndicatorMode mode) { indicator_ = mode; }
  [[nodiscard]] std::vector<VehicleLight*> Lights() const;
  [[nodiscard]] bool HasLight(VehicleLightType type) const;
  // The colour of the first low-beam light; none without one.
  [[nodiscard]] std::optional<Color> HeadlightColor() const;
  // Every low- and high-beam light.
  void SetHeadlightColor(const Color& color);

  // ---- Wheels -----------------------------------------------------------------------------------
  [[nodiscard]] std::vector<Wheel*> Wheels() const;
  // The first wheel at that position; none without one.
  [[nodiscard]] Wheel* WheelAt(WheelPosition position) const;
  // Gathers the Wheel and VehicleLight components below the car again and rebuilds the vehicle.
  void RebuildWheels();
  // Start colour of every wheel's smoke for that ground material.
  void SetSmokeColor(int groundMaterial, const Color& color);

  // ---- Motion -----------------------------------------------------------------------------------
  // km/h, whichever way the car goes.
  [[nodiscard]] float Speed() const;
  // km/h along the car's nose; negative backwards.
  [[nodiscard]] float ForwardSpeed() const;
  [[nodiscard]] physics::Rigidbody* Body() const;
  // Wheels on the ground now.
  [[nodiscard]] int GroundedWheelCount() const;

 protected:
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetInput(float CarInputs::*input, float value);
  void Build();
  void Teardown();
  void Drive(double dt);
  void UpdateGearbox(double dt, float forwardKmh);
  void UpdateEngine(double dt, float forwardKmh);
  void UpdateLights();
  void UpdateWheelPoses();
  void UpdateSmoke();
  [[nodiscard]] float GearScale() const;
  [[nodiscard]] const Gear& GearAt(int index) const;

  CarInputs inputs_;
  CarInputs heldInputs_;
  double holdUntil_ = -1;
  bool canControl_ = true;
  bool externalController_ = false;

  int currentGear_ = 0;
  int direction_ = 1;
  bool neutral_ = false;
  double shiftEndsAt_ = -1;
  GearboxMode gearbox_ = GearboxMode::Automatic;
  bool automaticClutch_ = true;
  std::vector<Gear> gears_;
  float gearShiftingThreshold_ = 0.8f;
  float clutchingThreshold_ = 0.25f;

  float engineRPM_ = 800.f;
  float minEngineRPM_ = 800.f;
  float maxEngineRPM_ = 7000.f;
  float maxEngineTorque_ = 300.f;
  float engineTorque_ = 0.f;
  float engineInertia_ = 0.15f;
  float topSpeed_ = 240.f;
  float brakeTorque_ = 2500.f;
  float handbrakeTorque_ = 4000.f;
  float downForce_ = 25.f;
  DriveType driveType_ = DriveType::RWD;
  float steerAngle_ = 40.f;
  float highSpeedSteerAngle_ = 5.f;
  bool revLimiter_ = true;
  bool revLimiting_ = false;
  double revCutUntil_ = -1;
  bool exhaustFlame_ = false;
  bool exhaustFlaming_ = false;

  bool nosEnabled_ = false;
  float nosAmount_ = kNosCapacity;
  float nosConsumption_ = 25.f;
  float nosRegeneration_ = 10.f;
  bool boosting_ = false;
  bool turboEnabled_ = false;
  float turboPressure_ = 0.f;

  bool abs_ = true;
  bool esp_ = true;
  bool tcs_ = true;
  bool steeringHelper_ = true;
  bool counterSteering_ = true;

  std::vector<FrictionPreset> presets_;
  int selectedPreset_ = 1;

  bool lowBeam_ = false;
  bool highBeam_ = false;
  IndicatorMode indicator_ = IndicatorMode::Off;
  std::vector<Ref<VehicleLight>> lights_;

  std::vector<Ref<Wheel>> wheels_;
  std::unique_ptr<VehicleState> state_;
};

}  // namespace engine::vehicle
