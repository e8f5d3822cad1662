/*
 * Creates the light and the camera that driving scenes have in common, and hands back the main
 * component of each so that the caller can go on adjusting it. The camera builder also reaches
 * outside the world it is given: it sets the active player camera through a static call on
 * VehicleManager.
 */
#include "scenes/scene_parts.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_manager.h"

namespace scenes {

engine::render::Light& BuildSun(engine::World& world, const std::string& name) {
  engine::Object& sun = world.CreateObject(name);
  // Only a rotation is set, because a directional light shines the same way wherever its object
  // stands.
  sun.GetTransform().SetEulerAngles({50, -30, 0});
  auto& light = sun.AddComponent<engine::render::Light>();
  light.SetType(engine::render::LightType::Directional);
  return light;
}

engine::vehicle::ChaseCamera& BuildChaseCamera(engine::World& world, const std::string& name) {
  engine::Object& camera = world.CreateObject(name);
  camera.SetTag(engine::render::Camera::kMainCameraTag);
  camera.AddComponent<engine::render::Camera>();
  auto& chase = camera.AddComponent<engine::vehicle::ChaseCamera>();
  engine::vehicle::VehicleManager::SetActivePlayerCamera(&chase);
  return chase;
}

}  // namespace scenes
