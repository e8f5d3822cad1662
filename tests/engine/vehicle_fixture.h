/*
 * Builds the floor and the car that the vehicle tests drive and moves their world forward by whole
 * physics steps. Nothing is created by itself: a test or a derived fixture calls Ground() and
 * Car(), sets inputs such as those from Gas(), and then steps. Time is asked for in steps or in
 * seconds, and both end in the same fixed-step call.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"
#include "support/world_fixture.h"

namespace vehicle_testing {

using engine::Object;
using engine::physics::BoxCollider;
using engine::physics::Rigidbody;
using engine::vehicle::CarController;
using engine::vehicle::CarInputs;
using engine::vehicle::Wheel;
using engine::vehicle::WheelPosition;

class VehicleTest : public testing_support::WorldTest {
 protected:
  // Physics steps: frames of exactly one fixed step each.
  void Steps(int count) { world().StepFrames(count, engine::Clock::kFixedDeltaTime); }
  // Adding 0.5 before the cast rounds to the nearest step. A quotient that comes out as 94.9999
  // gives 95 steps, where a plain cast would lose one.
  void DriveSeconds(double seconds) { Steps(static_cast<int>(seconds / engine::Clock::kFixedDeltaTime + 0.5)); }

  // A flat floor, 4 km square, its top at y = 0.
  Object& Ground() {
    Object& ground = Make("Ground");
    ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<BoxCollider>().SetSize({4000.f, 1.f, 4000.f});
    return ground;
  }

  // A 1500 kg car facing +Z with four wheels, each with a model child; started by one frame.
  CarController& Car(const std::string& name = "Car", const glm::vec3& position = {0.f, 0.6f, 0.f}) {
    // The batch lives until the function returns, by which time the body, the controller and the
    // wheels with their models are all in place.
    engine::World::ConstructionBatch batch(world());
    Object& car = Make(name);
    car.GetTransform().SetPosition(position);
    auto& box = car.AddComponent<BoxCollider>();
    box.SetSize({1.8f, 0.5f, 4.2f});
    // With a height of 0.5 the box reaches from 0.1 to 0.6 above the car's origin, which keeps it
    // clear of the wheel mounts at height 0.
    box.SetCenter({0.f, 0.35f, 0.f});
    car.AddComponent<Rigidbody>().SetMass(1500.f);
    auto& controller = car.AddComponent<CarController>();
    const struct {
      const char* name;
      WheelPosition position;
      glm::vec3 mount;
    } wheels[] = {
        {"FL", WheelPosition::FrontLeft, {-0.8f, 0.f, 1.3f}},
        {"FR", WheelPosition::FrontRight, {0.8f, 0.f, 1.3f}},
        {"RL", WheelPosition::RearLeft, {-0.8f, 0.f, -1.3f}},
        {"RR", WheelPosition::RearRight, {0.8f, 0.f, -1.3f}},
    };
    for (const auto& corner : wheels) {
      Object& holder = Make(corner.name, &car);
      holder.GetTransform().SetLocalPosition(corner.mount);
      auto& wheel = holder.AddComponent<Wheel>();
      wheel.SetPosition(corner.position);
      wheel.SetModel(&Make(std::string(corner.name) + "Model", &holder));
    }
    return controller;
  }

  // Full throttle, nothing else.
  static CarInputs Gas(float throttle = 1.f, float steer = 0.f) {
    CarInputs inputs;
    inputs.throttle = throttle;
    inputs.steer = steer;
    return inputs;
  }
};

}  // namespace vehicle_testing
