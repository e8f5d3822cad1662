/*
 * Sets up a flat driving area: ground, sun, chase camera and HUD first, then the car named in the
 * player's preferences. The car comes last and is made the active player vehicle, which links it
 * to the camera and controls built before it. The room strip is built in its offline form, without
 * chat.
 */
#include "scenes/test_ground_scene.h"

#include <string>

#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "engine/vehicle/vehicle_manager.h"
#include "game/vehicle/car_templates.h"
#include "scenes/driving_hud.h"
#include "scenes/room_hud.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {
constexpr float kGroundSize = 1000.F;
// This is 0.6 above the ground's top face, which lies at y = 0.
constexpr glm::vec3 kSpawnPoint{0, 0.6F, 0};
}  // namespace

void BuildTestGroundScene(engine::World& world) {
  engine::Object& ground = world.CreateObject("Ground");
  // The box is 1 thick and centred on its object, so a centre at -0.5 puts the top face at -0.5 +
  // 0.5 = 0.
  ground.GetTransform().SetPosition({0, -0.5F, 0});
  ground.AddComponent<engine::physics::BoxCollider>().SetSize({kGroundSize, 1, kGroundSize});

  BuildSun(world, "Sun");
  auto& chase = BuildChaseCamera(world, "Main Camera");
  // Before the car, as in the driving scenes where the car is spawned into a running screen: the
  // car's own handling preset comes after the controls' one.
  BuildRoomHud(world, BuildDrivingHud(world), false, false);

  const std::string cobalt(game::GlobalGameConstants::CobaltName);
  std::string selected = game::PlayerPrefsManager::GetString(std::string(game::GlobalGameConstants::SelectedCarKey), cobalt);
  // The stored name may have no template in the resources. It is replaced for this run only; the
  // preference itself is not rewritten.
  if (!world.GetResources().Has(game::CarTemplatePath(selected))) {
    engine::LogWarning("[TestGround] No car \"" + selected + "\"; driving " + cobalt);
    selected = cobalt;
  }
  engine::Object* car = world.GetResources().Instantiate(game::CarTemplatePath(selected), kSpawnPoint, glm::quat(1, 0, 0, 0));
  // The pointer is null both when no car was created and when the car has no CarController, and it
  // is passed on as null in either case.
  auto* vehicle = car != nullptr ? car->GetComponent<engine::vehicle::CarController>() : nullptr;
  engine::vehicle::VehicleManager::SetActivePlayerVehicle(vehicle);
  // BuildChaseCamera already made this camera active; it is set again here after the vehicle.
  engine::vehicle::VehicleManager::SetActivePlayerCamera(&chase);
}

}  // namespace scenes
