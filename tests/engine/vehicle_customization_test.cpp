/*
 * Checks that the customization operations reach a car's wheels and controller, and that
 * preferences survive being written and read back. The car tests set a value through the store's
 * static functions and read it from the wheels or the controller, stepping the world where physics
 * has to respond. The preference tests need no car: they run a store over maps held in memory, so
 * the raw stored form can be inspected or planted.
 */
#include <functional>
#include <map>
#include <string>

#include "engine/render/particle_system.h"
#include "engine/vehicle/vehicle_customization_store.h"
#include "vehicle_fixture.h"

namespace vehicle_testing {
namespace {

using engine::Color;
using engine::vehicle::DriveType;
using engine::vehicle::PreferenceAccess;
using Store = engine::vehicle::VehicleCustomizationStore;

// Keeps integers and strings in separate maps. A key stored as one type is therefore missing when
// read as the other, and the fallback is returned.
class MemoryPreferences : public PreferenceAccess {
 public:
  // Looks in both maps, so a key counts as present whichever type it was stored with.
  bool HasKey(const std::string& key) const override { return ints.contains(key) || strings.contains(key); }
  int GetInt(const std::string& key, int fallback) const override {
    const auto found = ints.find(key);
    return found == ints.end() ? fallback : found->second;
  }
  void SetInt(const std::string& key, int value) override { ints[key] = value; }
  std::string GetString(const std::string& key, const std::string& fallback) const override {
    const auto found = strings.find(key);
    return found == strings.end() ? fallback : found->second;
  }
  void SetString(const std::string& key, const std::string& value) override { strings[key] = value; }

  // Left public so that a test can check the exact stored value, or plant a text that the store
  // itself would not write.
  std::map<std::string, int> ints;
  std::map<std::string, std::string> strings;
};

class Customization : public VehicleTest {
 protected:
  // The ground comes before the car so that there is something to stand on. The single step lets
  // the car start before a test touches it.
  void SetUp() override {
    Ground();
    car = &Car();
    Steps(1);
  }
  // Dereferences without a check, so the car must already have a wheel at that position.
  Wheel& At(WheelPosition position) { return *car->WheelAt(position); }
  CarController* car = nullptr;
};

TEST_F(Customization, AxleOperationsSetBothWheelsOfTheAxleOnly) {
  // Pairs a setter with the getter that reads the same quantity from one wheel. The flag tells
  // which axle should change.
  struct Case {
    const char* name;
    std::function<void(CarController&, float)> set;
    std::function<float(const Wheel&)> get;
    bool front;
    float value;
  };
  const Case cases[] = {
      {"front camber", Store::SetFrontCamber, &Wheel::Camber, true, -3.f},
      {"rear camber", Store::SetRearCamber, &Wheel::Camber, false, -2.f},
      {"front distance", Store::SetFrontSuspensionDistance, &Wheel::SuspensionDistance, true, 0.12f},
      {"rear distance", Store::SetRearSuspensionDistance, &Wheel::SuspensionDistance, false, 0.3f},
      {"front spring", Store::SetFrontSuspensionSpring, &Wheel::Spring, true, 50000.f},
      {"rear spring", Store::SetRearSuspensionSpring, &Wheel::Spring, false, 20000.f},
      {"front damper", Store::SetFrontSuspensionDamper, &Wheel::Damper, true, 4000.f},
      {"rear damper", Store::SetRearSuspensionDamper, &Wheel::Damper, false, 2500.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read from the opposite axle just before the setter runs. The cases share one car and their
    // changes pile up, so a value noted before the loop could be out of date.
    const float before = c.get(At(c.front ? WheelPosition::RearLeft : WheelPosition::FrontLeft));
    c.set(*car, c.value);
    const auto [left, right] = c.front ? std::pair(WheelPosition::FrontLeft, WheelPosition::FrontRight)
                                       : std::pair(WheelPosition::RearLeft, WheelPosition::RearRight);
    EXPECT_FLOAT_EQ(c.get(At(left)), c.value);
    EXPECT_FLOAT_EQ(c.get(At(right)), c.value);
    const auto other = c.front ? WheelPosition::RearLeft : WheelPosition::FrontLeft;
    EXPECT_FLOAT_EQ(c.get(At(other)), before) << "the other axle keeps its value";
  }
}

TEST_F(Customization, OperationsReachTheWheelsOfACarThatHasNotStartedYet) {
  // Placed 10 units to the side of the fixture's car, and changed before the world has taken a
  // step with it.
  CarController& fresh = Car("Fresh", {10.f, 0.6f, 0.f});
  Store::SetFrontCamber(fresh, -2.f);
  Steps(1);
  EXPECT_EQ(fresh.WheelAt(WheelPosition::FrontLeft)->Camber(), -2.f);
  EXPECT_EQ(fresh.WheelAt(WheelPosition::FrontRight)->Camber(), -2.f);
  // Reaching for the wheels early must not register them twice when the car starts later, so there
  // are still four.
  EXPECT_EQ(fresh.Wheels().size(), 4u);
}

TEST_F(Customization, CamberTiltsTheWheelModelsInwardAndRideHeightFollowsTheSuspension) {
  Store::SetFrontCamber(*car, -5.f);
  Steps(50);
  // Negative camber leans the tops in: the model's up axis points towards the car's middle.
  const glm::vec3 leftUp = At(WheelPosition::FrontLeft).Model()->GetTransform().Up();
  const glm::vec3 rightUp = At(WheelPosition::FrontRight).Model()->GetTransform().Up();
  // The up axis has length 1, so a tilt of 5 degrees gives it a sideways part of sin 5°, about
  // 0.087. The signs differ because the left wheel leans towards +x and the right one towards -x.
  EXPECT_NEAR(leftUp.x, std::sin(glm::radians(5.f)), 1e-3f);
  EXPECT_NEAR(rightUp.x, -std::sin(glm::radians(5.f)), 1e-3f);
  // The rear wheels stay upright, since just the front camber was set.
  EXPECT_NEAR(At(WheelPosition::RearLeft).Model()->GetTransform().Up().x, 0.f, 1e-3f);

  const float height = car->GetTransform().Position().y;
  // A sleeping body is left out of the simulation, so the change of suspension has to wake it.
  // Otherwise the height below would stay the same.
  car->Body()->Sleep();  // parked in the garage
  Store::SetFrontSuspensionDistance(*car, 0.3f);
  Store::SetRearSuspensionDistance(*car, 0.3f);
  // Gives the body time to rise and settle before its height is compared.
  Steps(150);
  EXPECT_NEAR(car->GetTransform().Position().y, height + 0.1f, 0.01f);
}

// Several switches are set to false and others to true, so a setter wired to the wrong switch has
// a good chance of showing.
TEST_F(Customization, CarWideOperationsReachTheController) {
  Store::SetMaximumSpeed(*car, 180.f);
  Store::SetMaximumBrake(*car, 2000.f);
  Store::SetMaximumTorque(*car, 420.f);
  Store::SetDrivetrainMode(*car, DriveType::AWD);
  Store::SetGearShiftingThreshold(*car, 0.9f);
  Store::SetClutchingThreshold(*car, 0.3f);
  Store::SetCounterSteering(*car, false);
  Store::SetABS(*car, false);
  Store::SetESP(*car, false);
  Store::SetTCS(*car, false);
  Store::SetSteeringHelper(*car, false);
  Store::SetTurbo(*car, true);
  Store::SetExhaustFlame(*car, true);
  Store::SetRevLimiter(*car, false);
  EXPECT_EQ(car->TopSpeed(), 180.f);
  EXPECT_EQ(car->BrakeTorque(), 2000.f);
  EXPECT_EQ(car->MaxEngineTorque(), 420.f);
  EXPECT_EQ(car->GetDriveType(), DriveType::AWD);
  EXPECT_FLOAT_EQ(car->GearShiftingThreshold(), 0.9f);
  EXPECT_FLOAT_EQ(car->ClutchingThreshold(), 0.3f);
  EXPECT_FALSE(car->CounterSteering() || car->ABS() || car->ESP() || car->TCS() || car->SteeringHelper());
  EXPECT_TRUE(car->TurboEnabled() && car->ExhaustFlame());
  EXPECT_FALSE(car->RevLimiter());
  EXPECT_EQ(engine::vehicle::DriveTypeName(car->GetDriveType()), "AWD");
  EXPECT_EQ(engine::vehicle::DriveTypeFromName("BIASED"), DriveType::BIASED);
  // A name that is not a drive type gives an empty result, not some default type.
  EXPECT_EQ(engine::vehicle::DriveTypeFromName("4WD"), std::nullopt);
}

TEST_F(Customization, SmokeColourGoesToEveryWheelsSystemOfThatGroundMaterial) {
  for (Wheel* wheel : car->Wheels()) {
    std::vector<engine::Ref<engine::render::ParticleSystem>> systems;
    // Two systems per wheel. The position in the list is the ground material index that the colour
    // is set for.
    for (int material = 0; material < 2; ++material) {
      systems.emplace_back(&Make("Smoke", &wheel->GetObject()).AddComponent<engine::render::ParticleSystem>());
    }
    wheel->SetSmokeParticles(systems);
  }
  const Color red(1.f, 0.f, 0.f, 1.f);
  Store::SetSmokeColor(*car, 0, red);
  // The index is past the end of the list, so the call must pass quietly, and reading the same
  // index later gives an empty result.
  Store::SetSmokeColor(*car, 5, red);  // no such material: nothing
  for (Wheel* wheel : car->Wheels()) {
    EXPECT_EQ(wheel->SmokeColor(0), red);
    // The second material keeps its white, which shows that the colour went to one system and not
    // to the whole wheel.
    EXPECT_EQ(wheel->SmokeColor(1), Color(1.f));
    EXPECT_EQ(wheel->SmokeColor(5), std::nullopt);
  }
}

TEST(VehicleCustomizationStore, BooleansAndColoursRoundTripThroughPlainPreferences) {
  MemoryPreferences preferences;
  Store store(preferences);
  // The key has not been stored yet, so the fallback decides. After the write the stored value
  // wins, though the fallback is still true.
  EXPECT_TRUE(store.GetBool("Car_ABS", true));
  store.SetBool("Car_ABS", false);
  // Booleans are stored as integers, with false as 0.
  EXPECT_EQ(preferences.ints.at("Car_ABS"), 0);
  EXPECT_FALSE(store.GetBool("Car_ABS", true));

  // One half has no exact byte: 0.5 * 255 is 127.5, which is stored as 128, or hex 80. Reading
  // back gives 128 / 255, about 0.502, so the round trip is exact for 0 and 1 but not for values
  // between bytes.
  const Color colour(1.f, 0.5f, 0.f, 1.f);
  store.SetColor("Car_HeadlightsColor", colour);
  EXPECT_EQ(preferences.strings.at("Car_HeadlightsColor"), "#FF8000FF");
  const Color read = store.GetColor("Car_HeadlightsColor", Color(0.f));
  EXPECT_NEAR(read.g, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(read.r, 1.f);
  EXPECT_EQ(read.a, 1.f);
}

TEST(VehicleCustomizationStore, ColourTextsThatDoNotParseReadAsTheFallback) {
  MemoryPreferences preferences;
  Store store(preferences);
  const Color fallback(0.2f, 0.3f, 0.4f, 1.f);
  // Covers a wrong number of digits (5, 7 and 9), digits that are not hex, and a colour given by
  // name. A failed parse must return the whole fallback, not a colour that was read halfway.
  for (const char* text : {"", "#", "#12345", "#GG0000", "red", "#1234567", "#123456789"}) {
    SCOPED_TRACE(text);
    preferences.strings["Car_WheelsSmokeColor"] = text;
    EXPECT_EQ(store.GetColor("Car_WheelsSmokeColor", fallback), fallback);
  }
  // The hash sign is optional when reading, and six digits without alpha give an opaque colour.
  EXPECT_EQ(Store::ParseColor("00FF00"), Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(store.GetColor("missing", fallback), fallback);
}

}  // namespace
}  // namespace vehicle_testing
