/*
 * Drives a simulated car and checks what its controller makes of the inputs: speed limit, gears,
 * braking, steering, boost, lights, timed inputs and refused settings. The Driving fixture lays a
 * floor, builds a car and lets it settle; a test then sets inputs, advances the world by fixed
 * steps and reads the car back. Inputs stay in force until they are replaced, so the order of
 * SetInputs and DriveSeconds is the script of a test. The last test uses the plain VehicleTest
 * fixture, because it compares two floors of its own making.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/vehicle/drive.h"
#include "engine/vehicle/vehicle_light.h"
#include "engine/vehicle/wheel.h"
#include "vehicle_fixture.h"

namespace vehicle_testing {
namespace {

using engine::vehicle::GearboxMode;

// Tests on this fixture start with a car that already rests on the floor, faces +Z and is limited
// to 120 km/h. Distances along z and drift along x are measured from that start.
class Driving : public VehicleTest {
 protected:
  void SetUp() override {
    Ground();
    car = &Car();
    car->SetTopSpeed(120.f);
    Steps(25);  // settle on the springs
  }
  // Full throttle until the car reaches the speed (km/h); fails after a minute.
  void AccelerateTo(float kmh) {
    // The throttle stays fully open after the helper returns, so a caller that wants something
    // else must set new inputs. A failed ASSERT leaves only this helper, and the calling test
    // carries on.
    car->SetInputs(Gas());
    for (int step = 0; step < 3000 && car->Speed() < kmh; ++step) Steps(1);
    ASSERT_GE(car->Speed(), kmh);
  }
  float Yaw() const { return car->GetTransform().EulerAngles().y; }

  CarController* car = nullptr;
};

TEST_F(Driving, FullThrottleReachesTheTopSpeedAndHoldsIt) {
  car->SetInputs(Gas());
  // Thirty seconds go to reaching the limit before sampling starts; samples taken during the
  // run-up would drag the lowest value down.
  DriveSeconds(30);
  float lowest = 1e9f;
  float highest = 0;
  for (int second = 0; second < 10; ++second) {
    DriveSeconds(1);
    lowest = std::min(lowest, car->Speed());
    highest = std::max(highest, car->Speed());
  }
  // The lower bound allows a dip of 5 % below 120 km/h, the upper one just 0.01 km/h for rounding:
  // the limit may be missed from below but not passed.
  EXPECT_GT(lowest, 114.f);
  EXPECT_LE(highest, 120.01f);
  EXPECT_NEAR(car->GetTransform().Position().x, 0.f, 0.5f) << "a straight run stays straight";
}

TEST_F(Driving, AutomaticGearsGoUpWithSpeed) {
  std::vector<int> gears;
  car->SetInputs(Gas());
  for (int sample = 0; sample < 60; ++sample) {
    // Sixty samples half a second apart cover 30 seconds. Equal neighbours count as sorted, so
    // staying in a gear passes while a single downshift between two samples fails.
    DriveSeconds(0.5);
    gears.push_back(car->CurrentGear());
  }
  EXPECT_EQ(gears.front(), 0);
  EXPECT_TRUE(std::is_sorted(gears.begin(), gears.end()));
  EXPECT_EQ(gears.back(), static_cast<int>(car->Gears().size()) - 1);

  // Coasting down, the gearbox comes back down.
  car->SetInputs(CarInputs{});
  CarInputs brake;
  brake.brake = 0.3f;
  car->SetInputs(brake);
  // The loop ends at 15 km/h and not at a standstill, because a brake still held there would put
  // the car into reverse.
  for (int step = 0; step < 1000 && car->Speed() > 15.f; ++step) Steps(1);
  EXPECT_EQ(car->CurrentGear(), 0);
}

TEST_F(Driving, FullBrakeStopsTheCarWithinASaneDistance) {
  AccelerateTo(80.f);
  const float from = car->GetTransform().Position().z;
  CarInputs brake;
  brake.brake = 1;
  car->SetInputs(brake);
  int steps = 0;
  // The brake is still down, so waiting for exactly zero could run on into reversing; 0.5 counts
  // as stopped. The cap of 500 steps keeps a car that does not brake from looping forever.
  while (car->ForwardSpeed() > 0.5f && steps < 500) {
    Steps(1);
    ++steps;
  }
  const float distance = car->GetTransform().Position().z - from;
  // 80 km/h at about one g stops in some 25 m.
  EXPECT_LT(distance, 45.f);
  // The lower bound catches brakes that grip too hard: 80 km/h is 22.2 m/s, and stopping from it
  // in 15 m would take about 16.5 m/s², or 1.7 g.
  EXPECT_GT(distance, 15.f);
  EXPECT_LT(steps * engine::Clock::kFixedDeltaTime, 4.0);
  EXPECT_NEAR(car->GetTransform().Position().x, 0.f, 0.5f);
}

TEST_F(Driving, TheBrakeAtAStandstillReversesUnlessTheHandbrakeIsOn) {
  CarInputs parked;
  parked.brake = 1;
  parked.handbrake = 1;
  // Brake and handbrake together must hold the car with its direction still forward. The same
  // brake without the handbrake then selects reverse, so the handbrake is the only difference
  // between the two halves.
  car->SetInputs(parked);
  DriveSeconds(2);
  EXPECT_EQ(car->Direction(), 1);
  EXPECT_LT(car->Speed(), 0.1f);

  CarInputs brake;
  brake.brake = 1;
  car->SetInputs(brake);
  DriveSeconds(2);
  EXPECT_EQ(car->Direction(), -1);
  EXPECT_LT(car->ForwardSpeed(), -5.f);

  // Gas while rolling back brakes first, then drives forward.
  car->SetInputs(Gas());
  // A fifth of a second is too short to stop the backward roll, so the direction must still read
  // -1. A controller that flipped it as soon as the gas was pressed would fail here.
  DriveSeconds(0.2);
  EXPECT_EQ(car->Direction(), -1);
  DriveSeconds(3);
  EXPECT_EQ(car->Direction(), 1);
  EXPECT_GT(car->ForwardSpeed(), 5.f);
}

TEST_F(Driving, SteeringTurnsTheCarTheWayAsked) {
  for (const float steer : {1.f, -1.f}) {
    SCOPED_TRACE(steer);
    // The second pass starts from where the first one turned to, so position, rotation, velocity
    // and spin are all put back. Leftover yaw or spin would count towards the next turn.
    car->Body()->SetPosition({0.f, 0.45f, 0.f});
    car->Body()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    car->Body()->SetVelocity(glm::vec3(0.f));
    car->Body()->SetAngularVelocity(glm::vec3(0.f));
    Steps(10);
    AccelerateTo(40.f);
    car->SetInputs(Gas(0.3f, steer));
    DriveSeconds(2);
    // Turning right is a growing yaw towards +X.
    const float turned = std::remainder(Yaw(), 360.f);
    EXPECT_GT(turned * steer, 30.f);
    EXPECT_GT(car->GetTransform().Position().x * steer, 2.f);
    EXPECT_EQ(car->GroundedWheelCount(), 4);
  }
}

TEST_F(Driving, TheTopSpeedHoldsAgainstAPushAndALowerLimit) {
  AccelerateTo(100.f);
  // Body velocity is in metres per second and Speed() in km/h, hence the 3.6. The push sets 300
  // km/h, and a single step must bring it back under the limit.
  car->Body()->SetVelocity(car->GetTransform().Forward() * (300.f / 3.6f));
  Steps(1);
  EXPECT_LE(car->Speed(), 120.01f);

  car->SetTopSpeed(60.f);
  Steps(1);
  EXPECT_LE(car->Speed(), 60.01f);
  DriveSeconds(3);
  EXPECT_LE(car->Speed(), 60.01f);
  // The throttle is still open from AccelerateTo, so the car should sit just under the new limit.
  // Without this check a limiter that stopped the car would pass too.
  EXPECT_GT(car->Speed(), 55.f);
}

TEST_F(Driving, TheTopSpeedHoldsAlongTheGroundAndNeverHoldsUpAFall) {
  Rigidbody& body = *car->Body();
  const glm::vec3 forward = car->GetTransform().Forward();
  // Leaves out the vertical part, since Speed() is not what this test is about: the limit is
  // checked on x and z while y is checked apart.
  auto horizontalKmh = [&body] {
    const glm::vec3 velocity = body.Velocity();
    return glm::length(glm::vec2(velocity.x, velocity.z)) * 3.6f;
  };
  // Four seconds of free fall cover about 78 m, so from 300 m the car stays in the air for the
  // whole measurement and no wheel touches the floor.
  body.SetPosition({0.f, 300.f, 0.f});
  body.SetVelocity(forward * (120.f / 3.6f));
  car->SetInputs(Gas());
  DriveSeconds(4);
  // Free fall gives 9.81 * 4 = 39.2 m/s after four seconds; the factor 0.98 lets the car lag by 2
  // %, so at least 38.5 m/s is asked for.
  EXPECT_LT(body.Velocity().y, -0.98f * 9.81f * 4.f) << "a car off a jump falls as fast as anything else";
  EXPECT_GT(horizontalKmh(), 119.f) << "and keeps going";
  EXPECT_LE(horizontalKmh(), 120.01f);

  // A fall of 60 m/s is 216 km/h by itself. A limiter that scaled the whole velocity down to 120
  // km/h would slow the fall, and the check on y below would catch it.
  body.SetVelocity(forward * (200.f / 3.6f) + glm::vec3(0.f, -60.f, 0.f));
  Steps(1);
  EXPECT_LE(horizontalKmh(), 120.01f) << "too fast over the ground is too fast in the air";
  EXPECT_LT(body.Velocity().y, -60.f);
}

TEST_F(Driving, ManualGearboxStaysInGearUntilShifted) {
  car->SetGearbox(GearboxMode::Manual);
  car->SetInputs(Gas());
  DriveSeconds(5);
  EXPECT_EQ(car->CurrentGear(), 0);
  // Near the top of its revs the engine has little left to give in first gear, so the speed taken
  // next is a fair mark for what second gear must beat.
  EXPECT_GT(car->EngineRPM(), car->MaxEngineRPM() * 0.9f);
  const float firstGearTop = car->Speed();

  car->ShiftUp();
  EXPECT_EQ(car->CurrentGear(), 1);
  // The gear number changes at once, but the change itself takes time: IsChangingGear is true
  // right after the call and false again once the car has driven on.
  EXPECT_TRUE(car->IsChangingGear());
  DriveSeconds(5);
  EXPECT_FALSE(car->IsChangingGear());
  EXPECT_GT(car->Speed(), firstGearTop + 5.f);

  car->SetInputs(CarInputs{});
  car->ShiftDown();
  // Neutral is asked for straight after a downshift, with no step in between, and must win over
  // it. The refused gear 9 must then leave the car in neutral.
  car->ShiftToNeutral();
  EXPECT_TRUE(car->IsNeutral());
  car->ShiftToGear(9);
  EXPECT_TRUE(Logged("Gear 9 refused on 'Car'"));
  EXPECT_TRUE(car->IsNeutral());
}

TEST_F(Driving, NosDrainsWhileBoostingAndRefills) {
  car->SetNosEnabled(true);
  CarInputs boost = Gas();
  boost.boost = 1;
  car->SetInputs(boost);
  DriveSeconds(2);
  EXPECT_TRUE(car->IsBoosting());
  // Consumption and regeneration are rates per second, so two seconds of boost take off twice the
  // consumption, and the second without boost below adds one regeneration. The tolerance of 1
  // covers the steps at the edges.
  EXPECT_NEAR(car->NosAmount(), CarController::kNosCapacity - 2 * car->NosConsumption(), 1.f);
  car->SetInputs(Gas());
  DriveSeconds(1);
  EXPECT_FALSE(car->IsBoosting());
  EXPECT_NEAR(car->NosAmount(), CarController::kNosCapacity - 2 * car->NosConsumption() + car->NosRegeneration(), 1.f);

  car->SetNosEnabled(false);
  car->SetInputs(boost);
  DriveSeconds(1);
  EXPECT_FALSE(car->IsBoosting());
}

TEST_F(Driving, WheelModelsFollowTheWheels) {
  car->SetInputs(Gas(1.f, 1.f));
  DriveSeconds(1);
  for (Wheel* wheel : car->Wheels()) {
    SCOPED_TRACE(wheel->GetObject().Name());
    EXPECT_TRUE(wheel->IsGrounded());
    EXPECT_GT(wheel->SuspensionLength(), 0.f);
    // Strictly between zero and the full distance means that the spring is neither fully pressed
    // nor hanging free, even with full throttle and full steer.
    EXPECT_LT(wheel->SuspensionLength(), wheel->SuspensionDistance());
    const engine::Transform& model = wheel->Model()->GetTransform();
    const engine::Transform& body = car->GetTransform();
    // The wheel's centre is given in the car's own space, so it is rotated with the body and then
    // moved to it. The model must be there in world space, although it hangs under the wheel's
    // holder.
    const glm::vec3 expected = body.Position() + body.Rotation() * wheel->LocalCenter();
    EXPECT_LT(glm::distance(model.Position(), expected), 1e-3f);
    // The wheel stands on the ground: its centre one radius up.
    EXPECT_NEAR(model.Position().y, wheel->Radius(), 0.03f);
    EXPECT_NE(wheel->Spin(), 0.f);
  }
  EXPECT_GT(car->WheelAt(WheelPosition::FrontLeft)->SteerAngle(), 10.f);
  EXPECT_EQ(car->WheelAt(WheelPosition::RearLeft)->SteerAngle(), 0.f);
}

TEST_F(Driving, LightsFollowTheCarsState) {
  const auto addLight = [&](const char* name, engine::vehicle::VehicleLightType type) -> engine::render::Light& {
    engine::World::ConstructionBatch batch(world());
    Object& object = Make(name, &car->GetObject());
    auto& lamp = object.AddComponent<engine::render::Light>();
    // The lamp starts switched off, so finding it on later shows that the car's state did it.
    lamp.SetEnabled(false);
    object.AddComponent<engine::vehicle::VehicleLight>(type);
    return lamp;
  };
  auto& low = addLight("Low", engine::vehicle::VehicleLightType::LowBeam);
  auto& brake = addLight("Brake", engine::vehicle::VehicleLightType::Brake);
  auto& reverse = addLight("Reverse", engine::vehicle::VehicleLightType::Reverse);
  // The lamps join a car that has already started, so it is told to rebuild before HasLight is
  // asked about them.
  car->RebuildWheels();
  EXPECT_TRUE(car->HasLight(engine::vehicle::VehicleLightType::LowBeam));
  EXPECT_FALSE(car->HasLight(engine::vehicle::VehicleLightType::HighBeam));

  car->SetLowBeam(true);
  CarInputs braking;
  braking.brake = 1;
  car->SetInputs(braking);
  // One step is enough for the brake lamp. The brake stays held at a standstill, so a second later
  // the car is reversing and the reverse lamp must be on as well.
  Steps(1);
  EXPECT_TRUE(low.Enabled());
  EXPECT_TRUE(brake.Enabled());
  DriveSeconds(1);  // reversing now
  EXPECT_TRUE(reverse.Enabled());
  car->SetLowBeam(false);
  car->SetInputs(Gas());
  DriveSeconds(1);
  EXPECT_FALSE(low.Enabled());
  EXPECT_FALSE(brake.Enabled());
  EXPECT_FALSE(reverse.Enabled());

  car->SetHeadlightColor({1.f, 0.f, 0.f, 1.f});
  EXPECT_EQ(car->HeadlightColor(), engine::Color(1.f, 0.f, 0.f, 1.f));
  // The headlight colour must not spill over to other lamps: the brake lamp stays white.
  EXPECT_EQ(brake.GetColor(), engine::Color(1.f, 1.f, 1.f, 1.f));
}

TEST_F(Driving, DriveHoldsInputsForItsTimeThenGivesTheCarBack) {
  // Held inputs sit beside the car's own: Throttle() still reads the car's 0 while
  // EffectiveInputs() reads the held 1. When the time is up the effective throttle falls back to
  // 0.
  ASSERT_TRUE(engine::vehicle::Drive(*car, 1.f, 0.f, 2.0));
  EXPECT_EQ(car->Throttle(), 0.f) << "the car's own inputs stay";
  EXPECT_EQ(car->EffectiveInputs().throttle, 1.f);
  DriveSeconds(1.9);
  EXPECT_TRUE(car->IsHoldingInputs());
  DriveSeconds(0.1);
  EXPECT_FALSE(car->IsHoldingInputs());
  EXPECT_GT(car->GetTransform().Position().z, 5.f);
  EXPECT_EQ(car->EffectiveInputs().throttle, 0.f);

  EXPECT_FALSE(engine::vehicle::Drive(*car, 2.f, 0.f, 1.0));
  EXPECT_TRUE(Logged("Drive on 'Car' refused: throttle and steer go from -1 to 1, not 2 and 0"));
  EXPECT_FALSE(engine::vehicle::Drive(*car, 1.f, 0.f, 0.0));
  EXPECT_TRUE(Logged("Drive on 'Car' refused: 0 is not a time to drive for"));
  EXPECT_FALSE(car->IsHoldingInputs());
}

TEST_F(Driving, HandlingPresetsAreChosenByIndex) {
  EXPECT_EQ(car->HandlingPresets().size(), 4u);
  EXPECT_EQ(car->SelectedHandlingPreset(), 1);
  ASSERT_TRUE(car->SelectHandlingPreset(2));
  EXPECT_EQ(car->CurrentFriction(), car->HandlingPresets()[2]);
  // With four presets, 4 is the first index past the end. The refusal must be logged and leave
  // preset 2 selected.
  EXPECT_FALSE(car->SelectHandlingPreset(4));
  EXPECT_TRUE(Logged("Handling preset 4 refused on 'Car': the car has presets 0 to 3"));
  EXPECT_EQ(car->SelectedHandlingPreset(), 2);
}

TEST_F(Driving, TheDriveTypeDecidesWhichWheelsPull) {
  // With the handbrake on the rear wheels do not pull.
  using engine::vehicle::DriveType;
  // The same inputs go to both cars; only the driven axle differs. Front wheels pull the car more
  // than a metre against the handbrake in two seconds, rear wheels do not.
  const struct {
    DriveType type;
    bool moves;
  } cases[] = {{DriveType::FWD, true}, {DriveType::RWD, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::vehicle::DriveTypeName(c.type));
    car->Body()->SetPosition({0.f, 0.45f, 0.f});
    car->Body()->SetVelocity(glm::vec3(0.f));
    car->SetDriveType(c.type);
    CarInputs pull = Gas();
    pull.handbrake = 1;
    car->SetInputs(pull);
    DriveSeconds(2);
    EXPECT_EQ(car->GetTransform().Position().z > 1.f, c.moves);
  }
}

TEST_F(Driving, AnAbsurdEngineTorqueIsRefusedAndTheCarStaysFinite) {
  // The value is finite, just under the largest float of about 3.4e38, so a test for infinity
  // alone would let it through and the first multiplication could overflow. The earlier torque of
  // 300 must stay.
  car->SetMaxEngineTorque(3e38f);  // a corrupt stored value
  EXPECT_FLOAT_EQ(car->MaxEngineTorque(), 300.f);
  car->SetInputs(Gas());
  DriveSeconds(2);
  const glm::vec3 position = car->GetTransform().Position();
  EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
  EXPECT_GT(car->Speed(), 10.f);
}

TEST_F(Driving, ACarThatLosesItsBodyStopsDrivingSafely) {
  car->SetInputs(Gas());
  DriveSeconds(1);
  // Only the Rigidbody component is destroyed; the object and its controller live on and must
  // notice the loss in the steps that follow.
  world().Destroy(*car->Body());
  Steps(3);
  EXPECT_TRUE(Logged("CarController on 'Car' lost its Rigidbody and stops driving"));
  EXPECT_EQ(car->Speed(), 0.f);
}

TEST_F(Driving, ACarWithoutABodyOnlySaysSo) {
  Make("Cart").AddComponent<CarController>();
  Steps(1);
  EXPECT_TRUE(Logged("CarController on 'Cart' cannot drive: the object has no Rigidbody"));
}

// A floor of boxes on one held-still body (an arena's ring) carries the wheels as one box does,
// each wheel on the piece under it.
TEST_F(VehicleTest, WheelsStandOnAFloorOfBoxesOnOneBodyAsOnOneBox) {
  // Builds one floor, rests a car on it for 90 steps and returns the car's height. Car and floor
  // are destroyed before it returns, so the second run does not stand on the first floor.
  auto restingHeight = [&](bool pieces) {
    Object* floor = nullptr;
    if (pieces) {
      floor = &Make("Pieces");
      // Four pieces meet under the car; a fifth far off moves the body's centre of mass away.
      for (int i = 0; i < 5; ++i) {
        // Pieces 0 to 3 are centred at 50 m either side of the origin and their corners meet
        // there. The wheel at x -0.8, z 1.3 rests on piece 2, the one at x 0.8, z -1.3 on piece 1.
        Object& piece = Make("Piece" + std::to_string(i), floor);
        const glm::vec3 at = i == 4 ? glm::vec3(1000.f, -0.5f, 0.f)
                                    : glm::vec3(i % 2 == 0 ? -50.f : 50.f, -0.5f, i < 2 ? -50.f : 50.f);
        piece.GetTransform().SetLocalPosition(at);
        // Quarter turns leave a square piece covering the same ground but give neighbours
        // different local axes, so a contact worked out in the wrong piece's space would show in
        // the height.
        piece.GetTransform().SetLocalEulerAngles({0.f, 90.f * static_cast<float>(i), 0.f});
        piece.AddComponent<BoxCollider>().SetSize({100.f, 1.f, 100.f});
      }
      floor->AddComponent<Rigidbody>().SetKinematic(true);
    } else {
      floor = &Ground();
    }
    CarController& car = Car();
    Steps(90);
    const float height = car.GetTransform().Position().y;
    world().Destroy(car.GetObject());
    world().Destroy(*floor);
    Steps(1);
    return height;
  };
  const float onOneBox = restingHeight(false);
  const float onPieces = restingHeight(true);
  // Guards the comparison below: two cars that both fell through their floors could agree on
  // height as well.
  EXPECT_GT(onOneBox, 0.1f) << "the car stands on its wheels";
  EXPECT_NEAR(onPieces, onOneBox, 1e-3f);
}

}  // namespace
}  // namespace vehicle_testing
