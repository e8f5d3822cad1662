/*
 * Checks which car changes count as large enough for a full network update, what an offline car
 * writes to a stream, and which stance values a wheel accepts. The tests boot the world and then
 * spawn a car, because Car() and Vehicle() reach the spawned one. Both tables run against a single
 * car or wheel: the first resets it for each row, the second lets values carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/vehicle/wheel.h"
#include "game/vehicle/car_network_sync.h"
#include "services/realtime/room_stream.h"
#include "tests/game/vehicle/car_fixture.h"

namespace {

using engine::vehicle::CarController;
using engine::vehicle::WheelPosition;
using vehicle_testing::CarTest;

// The pairs bracket the limits: a throttle step of 0.015 passes unnoticed and 0.03 counts, camber
// turns between 0.04 and 0.06, travel between 0.002 and 0.003. Draining fuel does not count, nor
// does the front right wheel, even at a camber of 3.
TEST_F(CarTest, OnlyANoticeableChangeAsksForAFullTick) {
  Boot();
  Spawn();
  auto& sync = *Car().GetObject().GetComponent<game::CarNetworkSync>();
  auto wheel = [this](WheelPosition position) -> engine::vehicle::Wheel& { return *Vehicle().WheelAt(position); };
  const struct {
    const char* change;
    std::function<void(CarController&)> apply;
    bool full;
  } cases[] = {
      {"throttle 0.50 -> 0.515", [](CarController& car) { car.SetThrottle(0.515F); }, false},
      {"throttle 0.50 -> 0.53", [](CarController& car) { car.SetThrottle(0.53F); }, true},
      {"camber +0.04", [&](CarController&) { wheel(WheelPosition::FrontLeft).SetCamber(0.04F); }, false},
      {"camber +0.06", [&](CarController&) { wheel(WheelPosition::RearLeft).SetCamber(0.06F); }, true},
      {"travel +0.002", [&](CarController&) { wheel(WheelPosition::FrontLeft).SetSuspensionDistance(0.202F); }, false},
      {"travel +0.003", [&](CarController&) { wheel(WheelPosition::RearLeft).SetSuspensionDistance(0.203F); }, true},
      {"fuel draining", [](CarController& car) { car.SetFuel(0.3F); }, false},
      {"low beam", [](CarController& car) { car.SetLowBeam(true); }, true},
      {"indicator", [](CarController& car) { car.SetIndicator(engine::vehicle::IndicatorMode::Left); }, true},
      {"right wheel camber", [&](CarController&) { wheel(WheelPosition::FrontRight).SetCamber(3); }, false},
  };
  for (const auto& c : cases) {
    // The table's amounts are steps from this baseline: 0.515 is a change of 0.015 only if the
    // throttle was 0.5.
    CarController& car = Vehicle();
    car.SetThrottle(0.5F);
    car.SetFuel(1);
    car.SetLowBeam(false);
    car.SetIndicator(engine::vehicle::IndicatorMode::Off);
    for (auto position : {WheelPosition::FrontLeft, WheelPosition::RearLeft, WheelPosition::FrontRight}) {
      wheel(position).SetCamber(0);
      wheel(position).SetSuspensionDistance(0.2F);
    }
    // Taken after the reset and before the change, so that the reset itself is not seen as a
    // difference.
    sync.SnapshotPrev();
    c.apply(car);
    EXPECT_EQ(sync.HasSignificantChanges(), c.full) << c.change;
  }
}

TEST_F(CarTest, AnOfflineCarStreamsNothingAndLeavesTheRatesAlone) {
  Boot();
  Spawn();
  auto& sync = *Car().GetObject().GetComponent<game::CarNetworkSync>();
  services::RoomStream stream;
  sync.OnSerializeView(stream);
  EXPECT_EQ(stream.Count(), 0U);
  EXPECT_EQ(Car().GetObject().Name(), "Cobalt") << "only a room car takes its view id in its name";
  // Qualities 0, 1 and 2 give 12, 15 and 20; 7, beyond them, gives 20 like 2.
  const int rates[] = {game::CarNetworkSync::RateForQuality(0), game::CarNetworkSync::RateForQuality(1),
                       game::CarNetworkSync::RateForQuality(2), game::CarNetworkSync::RateForQuality(7)};
  EXPECT_EQ(std::vector<int>(std::begin(rates), std::end(rates)), (std::vector<int>{12, 15, 20, 20}));
}

TEST_F(CarTest, AWheelTakesAStanceWithinItsLimits) {
  Boot();
  Spawn();
  engine::vehicle::Wheel& wheel = *Vehicle().WheelAt(WheelPosition::FrontRight);
  wheel.ApplyAlignment(-2.5F, 4, 0.3F);
  EXPECT_FLOAT_EQ(wheel.Camber(), -2.5F);
  EXPECT_FLOAT_EQ(wheel.Caster(), 4);
  EXPECT_FLOAT_EQ(wheel.Toe(), 0.3F);
  // Row order matters. The target is clamped to 0..1, while a refused distance keeps the previous
  // row's 0.3, and the NaN row keeps both 0.3 and 0.5.
  const struct {
    float distance, target, wantDistance, wantTarget;
  } cases[] = {
      {0.25F, 0.7F, 0.25F, 0.7F},
      {0.3F, 1.6F, 0.3F, 1.F},
      {0.3F, -1.F, 0.3F, 0.F},
      {-0.5F, 0.5F, 0.3F, 0.5F},  // no travel at all is no suspension: the old one stays
      {std::nanf(""), std::nanf(""), 0.3F, 0.5F},
  };
  for (const auto& c : cases) {
    wheel.SetRideHeight(c.distance, c.target);
    EXPECT_FLOAT_EQ(wheel.SuspensionDistance(), c.wantDistance) << c.distance;
    EXPECT_FLOAT_EQ(wheel.SpringTargetPosition(), c.wantTarget) << c.target;
  }
  // A NaN camber leaves the -2.5 of the first call in place.
  wheel.ApplyAlignment(std::nanf(""), 1, 1);
  EXPECT_FLOAT_EQ(wheel.Camber(), -2.5F);
}

}  // namespace
