/*
 * Checks that a spawned car's physics are its technical record scaled by the upgrade levels in the
 * save. Boot brings up the save system, Levels edits the saved tuning, and Spawn then builds the
 * car that Vehicle returns, so levels must be changed between Boot and Spawn. Expected values are
 * computed from the record itself, so changing the car's data does not break the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/drive.h"
#include "tests/game/vehicle/car_fixture.h"
#include "game/vehicle/car_data_records.h"
#include "game/vehicle/car_tech_so.h"

namespace {

using vehicle_testing::CarTest;

const game::CarTechSO& Cobalt() { return *game::CarDataRecords::Tech("Cobalt"); }

TEST_F(CarTest, UpgradeLevelsScaleTheCarsPhysicsClampedToTheTopLevel) {
  Boot();
  game::CarTuningData& levels = Levels("Cobalt");
  // Levels index tables whose top entry is 3. Speed 5 is therefore read as 3 and control -4 as 0,
  // while 2 and 1 are used as they are.
  levels.SpeedLevel = 5;
  levels.AccelerationLevel = 2;
  levels.BreakLevel = 1;
  levels.ControlLevel = -4;
  levels.NosLevel = 1;
  Spawn();
  const game::CarTechSO& tech = Cobalt();
  engine::vehicle::CarController& car = Vehicle();
  EXPECT_FLOAT_EQ(car.TopSpeed(), tech.MaxSpeed * tech.Speed.Coefs[3]);
  EXPECT_FLOAT_EQ(car.MaxEngineRPM(), tech.MaxEngineRPM * tech.Acceleration.Coefs[2]);
  EXPECT_FLOAT_EQ(car.MaxEngineTorque(), tech.MaxEngineTorque * tech.Acceleration.Coefs[2]);
  // Down force follows the Break level, which is 1 here. The steering angles and engine inertia
  // below stay at the record's values, whatever the levels.
  EXPECT_FLOAT_EQ(car.DownForce(), tech.DownForce * tech.Break.Coefs[1]);
  EXPECT_FLOAT_EQ(car.SteerAngle(), tech.SteerAngle);
  EXPECT_FLOAT_EQ(car.HighSpeedSteerAngle(), tech.HighspeedSteerAngle);
  EXPECT_FLOAT_EQ(car.EngineInertia(), tech.EngineInertia);
  ASSERT_EQ(car.Gears().size(), tech.Gears.size());
  EXPECT_FLOAT_EQ(car.Gears().back().maxSpeed, tech.Gears.back().MaxSpeed);
  EXPECT_TRUE(car.NosEnabled());
  EXPECT_TRUE(car.TurboEnabled());
  EXPECT_TRUE(car.AutomaticGear()) << "offline: never a duel";
  EXPECT_TRUE(car.AutomaticClutch());
  EXPECT_EQ(car.SelectedHandlingPreset(), 1);
  const engine::vehicle::FrictionPreset& grip = *car.HandlingPreset(1);
  EXPECT_FLOAT_EQ(grip.forwardExtremumValue, tech.Control.forwardExtremumValue[0]) << "level -4 counts as 0";
  EXPECT_FLOAT_EQ(grip.sidewaysAsymptoteValue, tech.Control.sidewaysAsymptoteValue[0]);
  // The handling store's load drives all four wheels, whatever the record says.
  EXPECT_EQ(tech.WheelType, game::WheelDriveType::Front);
  EXPECT_EQ(car.GetDriveType(), engine::vehicle::DriveType::AWD);
}

TEST_F(CarTest, AHandlingLevelPicksThatColumnOfFrictionValues) {
  Boot();
  // Past the top, so column 3 is expected. All eight friction values are compared because each
  // comes from its own array and could be wired to the wrong one.
  Levels("Cobalt").ControlLevel = 9;
  Spawn();
  const auto& control = Cobalt().Control;
  const engine::vehicle::FrictionPreset& grip = *Vehicle().HandlingPreset(1);
  EXPECT_FLOAT_EQ(grip.forwardExtremumSlip, control.forwardExtremumSlip[3]);
  EXPECT_FLOAT_EQ(grip.forwardExtremumValue, control.forwardExtremumValue[3]);
  EXPECT_FLOAT_EQ(grip.forwardAsymptoteSlip, control.forwardAsymptoteSlip[3]);
  EXPECT_FLOAT_EQ(grip.forwardAsymptoteValue, control.forwardAsymptoteValue[3]);
  EXPECT_FLOAT_EQ(grip.sidewaysExtremumSlip, control.sidewaysExtremumSlip[3]);
  EXPECT_FLOAT_EQ(grip.sidewaysExtremumValue, control.sidewaysExtremumValue[3]);
  EXPECT_FLOAT_EQ(grip.sidewaysAsymptoteSlip, control.sidewaysAsymptoteSlip[3]);
  EXPECT_FLOAT_EQ(grip.sidewaysAsymptoteValue, control.sidewaysAsymptoteValue[3]);
}

TEST_F(CarTest, ACarWithoutATuningEntryDrivesAtLevelZeroWithoutNos) {
  Boot();
  // Only this car's entry is removed and the save system stays up, which separates this case from
  // having no save at all.
  game::SaveSystem::Instance()->TuningData.CarsTuningData.erase("Cobalt");
  Spawn();
  // Level zero still multiplies by the first coefficient; it does not mean the bare record value.
  EXPECT_FLOAT_EQ(Vehicle().TopSpeed(), Cobalt().MaxSpeed * Cobalt().Speed.Coefs[0]);
  EXPECT_FLOAT_EQ(Vehicle().MaxEngineTorque(), Cobalt().MaxEngineTorque * Cobalt().Acceleration.Coefs[0]);
  EXPECT_FALSE(Vehicle().NosEnabled());
}

TEST_F(CarTest, WithoutTheSaveSystemEveryLevelIsZeroAndTheCarStillDrives) {
  // No start scene: no save system, no settings.
  Spawn();
  EXPECT_FLOAT_EQ(Vehicle().TopSpeed(), Cobalt().MaxSpeed * Cobalt().Speed.Coefs[0]);
  EXPECT_FALSE(Vehicle().NosEnabled());
  // Full throttle, straight ahead, for two seconds. The next line runs those two seconds, so the
  // speed is read as the drive ends.
  ASSERT_TRUE(engine::vehicle::Drive(Vehicle(), 1, 0, 2));
  Seconds(2);
  EXPECT_GT(Vehicle().Speed(), 10);
}

}  // namespace
