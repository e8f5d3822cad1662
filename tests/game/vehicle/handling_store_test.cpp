/*
 * Checks that a car's handling survives the trip to the preferences and back, and that loading
 * copes with values that are absent or out of range. SaveStats writes a car's figures under keys
 * beginning with its name; LoadStats puts them back on the car, left wheel values going to both
 * sides of an axle. Upgrade levels are kept apart from the saved figures and applied on loading.
 * Spawning also loads the store, so tests that plant values in Prefs do it between Boot and Spawn.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"
#include "tests/game/vehicle/car_fixture.h"
#include "game/vehicle/car_data_records.h"
#include "game/core/global_game_constants.h"
#include "game/vehicle/car_tech_so.h"
#include "game/vehicle/car_templates.h"
#include "game/vehicle/vehicle_customization.h"

namespace {

using engine::vehicle::CarController;
using engine::vehicle::WheelPosition;
using game::VehicleCustomization;
using vehicle_testing::CarTest;

// The position must exist on the car, as the pointer is dereferenced without a check.
engine::vehicle::Wheel& At(CarController& car, WheelPosition position) { return *car.WheelAt(position); }

// With no keys stored, the car's present values serve as defaults and are read from the left
// wheels: the front right camber of 2 becomes -1, and the rear right spring of 12345 gives way to
// the left one's. Drive type is the exception: RWD was set, yet AWD is loaded.
TEST_F(CarTest, NeverSavedEveryValueLoadsAsTheVehiclesOwnWithTheLeftWheelsLeading) {
  Boot();
  Spawn("GAZ24");
  CarController& car = Vehicle();
  At(car, WheelPosition::FrontLeft).SetCamber(-1);
  At(car, WheelPosition::FrontRight).SetCamber(2);
  At(car, WheelPosition::RearRight).SetSpring(12345);
  car.SetBrakeTorque(1777);
  car.SetABS(false);
  car.SetDriveType(engine::vehicle::DriveType::RWD);
  // Emptied so that the name found afterwards must have come from this load. It is the car's name,
  // VOLGA, and not the template name GAZ24.
  VehicleCustomization::CurrentCarName.Get().clear();

  VehicleCustomization::LoadStats(&car);
  EXPECT_FLOAT_EQ(At(car, WheelPosition::FrontRight).Camber(), -1);
  EXPECT_FLOAT_EQ(At(car, WheelPosition::RearRight).Spring(), At(car, WheelPosition::RearLeft).Spring());
  EXPECT_FLOAT_EQ(car.BrakeTorque(), 1777);
  EXPECT_FALSE(car.ABS());
  EXPECT_EQ(car.GetDriveType(), engine::vehicle::DriveType::AWD);
  EXPECT_EQ(VehicleCustomization::CurrentCarName.Get(), "VOLGA");
  EXPECT_FALSE(Prefs().HasKey("GAZ24_FrontCamber")) << "a load writes nothing";
}

// Sets distinctive values, saves them, checks the raw entries, overwrites the car with other
// values and loads. Without the overwrite the final checks would pass even if the load did
// nothing.
TEST_F(CarTest, ASavedHandlingComesBackOnTheCarUnderItsKeys) {
  Boot();
  Spawn();
  CarController& car = Vehicle();
  At(car, WheelPosition::FrontLeft).SetCamber(-3);
  At(car, WheelPosition::RearLeft).SetSuspensionDistance(0.12F);
  car.SetBrakeTorque(1234);
  car.SetGearShiftingThreshold(0.6F);
  car.SetABS(false);
  car.SetRevLimiter(false);
  car.SetHeadlightColor({1, 0, 0, 1});
  car.SetSmokeColor(0, {0, 0, 1, 1});
  VehicleCustomization::SaveStats(&car);

  // Describe gives the type along with the value, so storing a flag as a float would fail too.
  // Flags are kept as 0 or 1, the drive type as text, and colours as RGBA hex: {1, 0, 0, 1}
  // becomes #FF0000FF. The last three keys have no underscore after the car's name.
  const struct {
    const char* key;
    const char* stored;
  } keys[] = {
      {"Cobalt_FrontCamber", "float -3"},          {"Cobalt_RearSuspensionsDistance", "float 0.12"},
      {"Cobalt_MaximumBrake", "float 1234"},       {"Cobalt_DrivetrainMode", "string \"AWD\""},
      {"Cobalt_GearShiftingThreshold", "float 0.6"}, {"Cobalt_ABS", "int 0"},
      {"Cobalt_HeadlightsColor", "string \"#FF0000FF\""}, {"Cobalt_WheelsSmokeColor", "string \"#0000FFFF\""},
      {"CobaltNOS", "int 0"},                      {"CobaltTurbo", "int 1"},
      {"CobaltRevLimiter", "int 0"},
  };
  for (const auto& key : keys) EXPECT_EQ(Prefs().Describe(key.key).value_or("missing"), key.stored) << key.key;

  for (WheelPosition position : {WheelPosition::FrontLeft, WheelPosition::FrontRight, WheelPosition::RearLeft}) {
    At(car, position).SetCamber(0);
    At(car, position).SetSuspensionDistance(0.2F);
  }
  car.SetBrakeTorque(100);
  car.SetGearShiftingThreshold(0.9F);
  car.SetABS(true);
  car.SetRevLimiter(true);
  car.SetHeadlightColor({1, 1, 1, 1});
  car.SetSmokeColor(0, {1, 1, 1, 1});
  VehicleCustomization::LoadStats(&car);
  EXPECT_FLOAT_EQ(At(car, WheelPosition::FrontLeft).Camber(), -3);
  // This wheel was never given -3 directly; it comes from the front left one. The rear right
  // travel and smoke below show the same for the rear axle.
  EXPECT_FLOAT_EQ(At(car, WheelPosition::FrontRight).Camber(), -3);
  EXPECT_FLOAT_EQ(At(car, WheelPosition::RearRight).SuspensionDistance(), 0.12F);
  EXPECT_FLOAT_EQ(car.BrakeTorque(), 1234);
  EXPECT_FLOAT_EQ(car.GearShiftingThreshold(), 0.6F);
  EXPECT_FALSE(car.ABS());
  EXPECT_FALSE(car.RevLimiter());
  EXPECT_EQ(car.HeadlightColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(At(car, WheelPosition::RearRight).SmokeColor(0), (engine::Color{0, 0, 1, 1}));
}

// The store keeps the torque without upgrades, and a load multiplies it by the coefficient of the
// current level. If the saved number were taken as final, an upgrade bought after the save would
// have no effect.
TEST_F(CarTest, AnUpgradeBoughtAfterASuspensionSaveStillCounts) {
  Boot();
  Spawn();
  CarController& car = Vehicle();
  const game::CarTechSO& tech = *game::CarDataRecords::Tech("Cobalt");
  VehicleCustomization::SaveStats(&car);  // the paid suspension change, at level 0
  // Shows that the level 0 save holds the plain base figure, on which the expectations below rest.
  ASSERT_FLOAT_EQ(Prefs().GetFloat("Cobalt_MaximumTorque"), tech.MaxEngineTorque);

  game::CarTuningData& levels = Levels("Cobalt");
  // Three different levels, so that a coefficient taken from the wrong upgrade shows up.
  // Acceleration governs both torque and engine RPM, and the brake level governs down force.
  levels.AccelerationLevel = 2;
  levels.SpeedLevel = 1;
  levels.BreakLevel = 3;
  // A remote car's stream tick reloads the store onto the player's car without the full look.
  Car().LoadStats(false);
  Frames(1);
  EXPECT_FLOAT_EQ(car.MaxEngineTorque(), tech.MaxEngineTorque * tech.Acceleration.Coefs[2]);
  EXPECT_FLOAT_EQ(car.MaxEngineRPM(), tech.MaxEngineRPM * tech.Acceleration.Coefs[2]);
  EXPECT_FLOAT_EQ(car.TopSpeed(), tech.MaxSpeed * tech.Speed.Coefs[1]);
  EXPECT_FLOAT_EQ(car.DownForce(), tech.DownForce * tech.Break.Coefs[3]);
}

TEST_F(CarTest, AbsurdStoredHandlingIsBroughtToItsBoundsOnceAndTheCarStaysOnItsWheels) {
  Boot();
  using Read = std::function<float(CarController&)>;
  // Builds a reader from a wheel position and a getter. The inner lambda captures by copy because
  // both are parameters that end when this call returns, while the reader lives on in the table.
  const auto wheel = [](WheelPosition position, float (engine::vehicle::Wheel::*value)() const) {
    return Read([=](CarController& car) { return (car.WheelAt(position)->*value)(); });
  };
  // Each row plants a value beyond a limit and names the limit it must load as: a damper of 0
  // rises to the minimum, a brake torque of -50 to 0, and a threshold of 7 drops to 1. Some front
  // rows read the right wheel, which covers the copy across the axle as well.
  const struct {
    const char* suffix;
    float stored;
    Read read;
    float loaded;
  } cases[] = {
      {"_FrontSuspensionsSpring", 1e9F, wheel(WheelPosition::FrontRight, &engine::vehicle::Wheel::Spring),
       VehicleCustomization::SpringRange.max},
      {"_RearSuspensionsSpring", 1e9F, wheel(WheelPosition::RearRight, &engine::vehicle::Wheel::Spring),
       VehicleCustomization::SpringRange.max},
      {"_FrontSuspensionsDistance", 100, wheel(WheelPosition::FrontLeft, &engine::vehicle::Wheel::SuspensionDistance),
       VehicleCustomization::SuspensionDistanceRange.max},
      {"_RearSuspensionsDistance", 100, wheel(WheelPosition::RearLeft, &engine::vehicle::Wheel::SuspensionDistance),
       VehicleCustomization::SuspensionDistanceRange.max},
      {"_FrontSuspensionsDamper", 1e8F, wheel(WheelPosition::FrontLeft, &engine::vehicle::Wheel::Damper),
       VehicleCustomization::DamperRange.max},
      {"_RearSuspensionsDamper", 0, wheel(WheelPosition::RearLeft, &engine::vehicle::Wheel::Damper),
       VehicleCustomization::DamperRange.min},
      {"_FrontCamber", -720, wheel(WheelPosition::FrontRight, &engine::vehicle::Wheel::Camber),
       VehicleCustomization::CamberRange.min},
      {"_MaximumBrake", -50, [](CarController& car) { return car.BrakeTorque(); }, 0},
      {"_GearShiftingThreshold", 7, [](CarController& car) { return car.GearShiftingThreshold(); }, 1},
  };
  for (const auto& entry : cases) Prefs().SetFloat(std::string("Cobalt") + entry.suffix, entry.stored);
  Spawn();
  // About three seconds, enough for a car thrown up by a bad spring to show it or settle.
  Frames(180);

  CarController& car = Vehicle();
  for (const auto& entry : cases) {
    EXPECT_FLOAT_EQ(entry.read(car), entry.loaded) << entry.suffix;
    // Exactly one warning for each key over the spawn and the frames after it; zero would mean a
    // silent correction.
    EXPECT_EQ(LogCount(std::string("[VehicleCustomization] Cobalt") + entry.suffix + ": stored"), 1U) << entry.suffix;
  }
  EXPECT_EQ(car.GroundedWheelCount(), 4);
  EXPECT_LT(car.GetTransform().Position().y, 1.5F) << "the car stands on its wheels, not in the air";
  EXPECT_LT(car.Speed(), 1.F);
}

// Six bits give 64 mixes: the low three set the front axle and the high three the rear. Mix 10 is
// binary 001010, so the front gets bits 2, the stiffest spring with the least travel and damping,
// and the rear gets bits 1, the longest travel with the softest spring and least damping.
TEST_F(CarTest, AtAnyMixOfTheStoresBoundsTheLightestAndHeaviestCarsStandStillOnTheirWheels) {
  Boot();
  // Takes the maximum where the bit is set: with bits 5, bit 4 gives the maximum and bit 2 the
  // minimum.
  const auto bound = [](game::StoredRange<float> range, int bits, int bit) {
    return (bits & bit) != 0 ? range.max : range.min;
  };
  for (const char* name : {"Damas", "Hummer"}) {
    // Distance, spring and damper each at a bound, the front and the rear axle chosen apart.
    for (int mix = 0; mix < 64; ++mix) {
      // Names the car and mix in a failure message, which would otherwise point at the same line
      // for 128 runs.
      SCOPED_TRACE(fmt::format("{} mix {}", name, mix));
      for (const auto& [axle, bits] : {std::pair{"_Front", mix & 7}, std::pair{"_Rear", mix >> 3}}) {
        const std::string prefix = name + std::string(axle);
        Prefs().SetFloat(prefix + "SuspensionsDistance", bound(VehicleCustomization::SuspensionDistanceRange, bits, 1));
        Prefs().SetFloat(prefix + "SuspensionsSpring", bound(VehicleCustomization::SpringRange, bits, 2));
        Prefs().SetFloat(prefix + "SuspensionsDamper", bound(VehicleCustomization::DamperRange, bits, 4));
        // Camber shares bit 1 with the travel, so it adds no further mixes.
        Prefs().SetFloat(prefix + "Camber", bound(VehicleCustomization::CamberRange, bits, 1));
      }
      Spawn(name);
      Frames(240);
      CarController& car = Vehicle();
      EXPECT_EQ(car.GroundedWheelCount(), 4);
      // The height of the car's own up vector is the cosine of its tilt, so 0.98 allows about 11
      // degrees.
      EXPECT_GT((car.GetTransform().Rotation() * glm::vec3(0, 1, 0)).y, 0.98F) << "upright";
      EXPECT_LT(car.GetTransform().Position().y, 1.5F);
      EXPECT_LT(car.Speed(), 1.F);
    }
  }
  EXPECT_EQ(LogCount("[VehicleCustomization]"), 0U) << "a bound is a value the store takes as it is";
}

TEST_F(CarTest, EveryCarsOwnHandlingComesBackUnchangedAndUnwarned) {
  Boot();
  Spawn();
  const auto& catalogue = game::GlobalGameConstants::CarNames;
  // Copied so that the default car can be added to the list. The entries are views and do not own
  // their text.
  std::vector<std::string_view> names(catalogue.begin(), catalogue.end());
  names.push_back(game::CarDataRecords::DefaultCarName);
  for (std::string_view name : names) {
    game::CarTuningData& levels = Levels(std::string(name));
    // Set before the car is created and saved. At level 3 a round trip that multiplied an already
    // upgraded figure again would change the top speed or torque compared below.
    levels.SpeedLevel = levels.AccelerationLevel = levels.BreakLevel = levels.ControlLevel = 3;
    engine::Object* object = world().GetResources().Instantiate(game::CarTemplatePath(name), {0, 0.6F, 20},
                                                                glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr) << name;
    CarController& car = *object->GetComponent<CarController>();
    VehicleCustomization::SaveStats(&car);
    const float spring = At(car, WheelPosition::RearLeft).Spring();
    const float damper = At(car, WheelPosition::FrontLeft).Damper();
    const float topSpeed = car.TopSpeed();
    const float torque = car.MaxEngineTorque();
    VehicleCustomization::LoadStats(&car);
    EXPECT_FLOAT_EQ(At(car, WheelPosition::RearLeft).Spring(), spring) << name;
    EXPECT_FLOAT_EQ(At(car, WheelPosition::FrontLeft).Damper(), damper) << name;
    EXPECT_FLOAT_EQ(car.TopSpeed(), topSpeed) << name;
    EXPECT_FLOAT_EQ(car.MaxEngineTorque(), torque) << name;
    // Clears the spot, since the next car is created at the same position.
    world().Destroy(*object);
  }
  // A car whose own figures fell outside the store's ranges would have been warned about and
  // altered on loading.
  EXPECT_EQ(LogCount("[VehicleCustomization]"), 0U);
}

// A null car gets one log line per call and an early end: no key is added and no current car name
// is set.
TEST_F(CarTest, WithoutAVehicleTheStoreSaysSoAndTouchesNothing) {
  Boot();
  // Counted after Boot, so that keys written while booting do not upset the comparison.
  const std::size_t keys = Prefs().Keys().size();
  VehicleCustomization::LoadStats(nullptr);
  VehicleCustomization::SaveStats(nullptr);
  EXPECT_EQ(LogCount("[VehicleCustomization] LoadStats: no vehicle"), 1U);
  EXPECT_EQ(LogCount("[VehicleCustomization] SaveStats: no vehicle"), 1U);
  EXPECT_EQ(Prefs().Keys().size(), keys);
  EXPECT_EQ(VehicleCustomization::CurrentCarName.Get(), "");
}

}  // namespace
