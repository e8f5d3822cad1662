/*
 * Runs the chase camera, touch layer and dashboard against one car in a stepped world, with
 * VehicleManager as the link between them. A test names the active vehicle or camera there, steps
 * the world, then reads the result back from the car, the view or the dashboard. The fixture makes
 * the car but leaves it unregistered, so the behaviour without an active vehicle can be checked
 * first.
 */
#include <string>

#include "engine/render/camera.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/dashboard.h"
#include "engine/vehicle/touch_control.h"
#include "engine/vehicle/touch_input.h"
#include "engine/vehicle/vehicle_manager.h"
#include "vehicle_fixture.h"

namespace vehicle_testing {
namespace {

using engine::vehicle::ChaseCamera;
using engine::vehicle::Dashboard;
using engine::vehicle::MobileInputMode;
using engine::vehicle::TouchControl;
using engine::vehicle::TouchInput;
using engine::vehicle::VehicleManager;

class VehicleScene : public VehicleTest {
 protected:
  void SetUp() override {
    Ground();
    car = &Car();
    Steps(1);
  }
  // Both components sit on one object, which is how a test gets from the returned ChaseCamera to
  // the field of view it drives.
  ChaseCamera& Camera() {
    Object& object = Make("Main Camera");
    object.AddComponent<engine::render::Camera>();
    return object.AddComponent<ChaseCamera>();
  }
  TouchControl& Control(const std::string& name, float input = 0.f) {
    auto& control = Make(name).AddComponent<TouchControl>();
    control.input = input;
    return control;
  }

  CarController* car = nullptr;
};

TEST_F(VehicleScene, TheActivePlayerVehicleAndCameraAreClearedWithTheirObjects) {
  EXPECT_EQ(VehicleManager::ActivePlayerVehicle(), nullptr);
  ChaseCamera& camera = Camera();
  // The camera is registered first, so that setting the vehicle has a camera to hand it to.
  VehicleManager::SetActivePlayerCamera(&camera);
  VehicleManager::SetActivePlayerVehicle(car);
  EXPECT_EQ(VehicleManager::ActivePlayerVehicle(), car);
  EXPECT_EQ(camera.Target(), car) << "the camera follows the vehicle it is given";

  // Each world has its own.
  engine::World other;
  EXPECT_EQ(VehicleManager::ActivePlayerVehicle(other), nullptr);

  // The pointer in car is not reset by this, so nothing below may dereference it.
  world().Destroy(car->GetObject());
  EXPECT_EQ(VehicleManager::ActivePlayerVehicle(), nullptr) << "on its way out, before the frame ends";
  Steps(1);
  EXPECT_EQ(VehicleManager::ActivePlayerVehicle(), nullptr);
  world().Destroy(camera.GetObject());
  EXPECT_EQ(VehicleManager::ActivePlayerCamera(), nullptr);
  Steps(1);
  EXPECT_EQ(VehicleManager::ActivePlayerCamera(), nullptr);
}

TEST_F(VehicleScene, ChaseCameraFollowsAndWidensWithSpeedAndBoost) {
  ChaseCamera& camera = Camera();
  VehicleManager::SetActivePlayerVehicle(car);  // no target of its own: the active vehicle
  Steps(50);
  auto* view = camera.GetObject().GetComponent<engine::render::Camera>();
  EXPECT_NEAR(view->FieldOfView(), camera.MinimumFOV(), 0.01f);
  // Comparing along world z works only while the car still stands as it was placed; after the
  // drive the forward vectors are compared instead.
  EXPECT_LT(camera.GetTransform().Position().z, car->GetTransform().Position().z - 4.f);
  EXPECT_GT(camera.GetTransform().Position().y, car->GetTransform().Position().y + 1.f);

  car->SetInputs(Gas());
  DriveSeconds(10);
  // Kept as the baseline for the boost check, which must exceed what speed alone had reached.
  const float fast = view->FieldOfView();
  EXPECT_GT(fast, camera.MinimumFOV() + 10.f);
  EXPECT_LE(fast, camera.MaximumFOV());
  // The chase view looks at the car from behind.
  EXPECT_GT(glm::dot(camera.GetTransform().Forward(), car->GetTransform().Forward()), 0.9f);

  camera.SetMaximumFOV(88.f);  // what a boosting button does
  Steps(1);
  EXPECT_GT(view->FieldOfView(), fast);

  camera.ChangeCamera();
  EXPECT_EQ(camera.Mode(), engine::vehicle::CameraMode::Hood);
  // Two more changes lead from Hood back to Chase, so a mode added between them needs another call
  // here.
  camera.ChangeCamera();
  camera.ChangeCamera();
  EXPECT_EQ(camera.Mode(), engine::vehicle::CameraMode::Chase);
}

TEST_F(VehicleScene, TouchLayerFeedsTheActiveVehicleEveryFrame) {
  auto& touch = Make("Touch").AddComponent<TouchInput>();
  touch.gas = &Control("Gas", 1.f);
  touch.right = &Control("Right", 0.75f);
  touch.left = &Control("Left", 0.25f);
  touch.nos = &Control("Nos", 1.f);
  // The input is 1, so the zero brake expected below can only come from the control being
  // inactive.
  auto& brake = Control("Brake", 1.f);
  touch.brake = &brake;
  brake.GetObject().SetActive(false);  // an inactive control reads 0
  touch.steeringWheel = &Control("Wheel", -0.4f);
  Steps(1);
  EXPECT_EQ(car->Throttle(), 0.f) << "no active vehicle yet";

  VehicleManager::SetActivePlayerVehicle(car);
  Steps(1);
  EXPECT_EQ(car->Throttle(), 1.f);
  EXPECT_EQ(car->Brake(), 0.f);
  // Right minus left: 0.75 - 0.25 = 0.5. The wheel's -0.4 has no part in it in this mode.
  EXPECT_FLOAT_EQ(car->Steer(), 0.5f);
  EXPECT_EQ(car->Boost(), 1.f);
  EXPECT_TRUE(touch.left->GetObject().ActiveSelf());
  EXPECT_FALSE(touch.steeringWheel->GetObject().ActiveSelf());

  // No control's input changes here; the mode alone moves the steering from 0.5 to -0.4 and swaps
  // which controls are shown.
  TouchInput::SetInputMode(MobileInputMode::SteeringWheel);
  Steps(1);
  EXPECT_FLOAT_EQ(car->Steer(), -0.4f);
  EXPECT_FALSE(touch.left->GetObject().ActiveSelf());
  EXPECT_TRUE(touch.steeringWheel->GetObject().ActiveSelf());

  bool duel = true;
  touch.hideSteeringControls = [&] { return duel; };
  Steps(1);
  // Hiding overrides the mode: neither kind of steering control stays active, and the steering
  // drops to 0 instead of holding -0.4.
  EXPECT_FALSE(touch.steeringWheel->GetObject().ActiveSelf());
  EXPECT_FALSE(touch.right->GetObject().ActiveSelf());
  EXPECT_EQ(car->Steer(), 0.f);

  // A car driven from elsewhere keeps its inputs.
  car->SetExternalController(true);
  // The gas control still reads 1, so 0.2 lasts through the step only if the touch layer leaves
  // this car alone.
  car->SetThrottle(0.2f);
  Steps(1);
  EXPECT_FLOAT_EQ(car->Throttle(), 0.2f);
}

TEST_F(VehicleScene, DashboardReadsTheActiveVehicle) {
  auto& dashboard = Make("Hud").AddComponent<Dashboard>();
  EXPECT_EQ(dashboard.RPM(), 0.f);
  VehicleManager::SetActivePlayerVehicle(car);
  car->SetInputs(Gas());
  DriveSeconds(3);
  EXPECT_EQ(dashboard.RPM(), car->EngineRPM());
  EXPECT_GT(dashboard.KMH(), 20.f);
  EXPECT_EQ(dashboard.Gear(), car->CurrentGear());
  EXPECT_EQ(dashboard.Direction(), 1);
  EXPECT_FALSE(dashboard.NGear());
  // The car is still the active vehicle, but none was assigned to the dashboard by hand, so it has
  // nothing to show.
  dashboard.autoAssignVehicle = false;
  EXPECT_EQ(dashboard.Vehicle(), nullptr);
}

}  // namespace
}  // namespace vehicle_testing
