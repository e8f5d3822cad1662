/*
 * Builds the shared base of an online scene step by step: the curtain, the caller's floor, the
 * light and camera, then the in-room manager with its ping label and spawn points, and last the
 * pause canvas. The floor comes in as a callback, so a scene can pass BuildFlatGround or a builder
 * of its own. Spawn points are read from the scene's values, and their slot numbers follow the
 * file's list even when an entry is bad. The returned struct holds plain references to components
 * in the world, so it must not outlive them.
 */
#include "scenes/online_scene.h"

#include <array>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/world/owr_manager.h"
#include "scenes/loading_curtain.h"
#include "scenes/pause_builder.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

constexpr float kGroundSize = 1000.F;

// {"position": [x, y, z], "rotation": [pitch, yaw, roll]} in degrees; the rotation may be left out.
bool ReadSpawnPoint(const nlohmann::json& entry, glm::vec3& position, glm::vec3& euler) {
  // A missing position, a list that is too short or one that holds text gives false; the JSON
  // exception is caught here so that one bad entry does not stop the scene build. On false the
  // outputs may be half written, so the caller must not use them.
  if (!entry.is_object() || !entry.contains("position")) return false;
  try {
    const auto at = entry.at("position").get<std::array<float, 3>>();
    position = {at[0], at[1], at[2]};
    euler = glm::vec3(0.F);
    if (entry.contains("rotation")) {
      const auto turn = entry.at("rotation").get<std::array<float, 3>>();
      euler = {turn[0], turn[1], turn[2]};
    }
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

void BuildSpawnPoints(engine::World& world, const std::string& scene, game::OWRManager& manager) {
  const SceneValues values(scene);
  const nlohmann::json& points = values.Raw("_spawnPoints");
  if (!points.is_array()) {
    engine::LogError(fmt::format("[Scene] {}._spawnPoints is not a list of points; the scene has none", scene));
    return;
  }
  engine::Object& parent = world.CreateObject("SpawnPoints");
  for (std::size_t index = 0; index < points.size(); ++index) {
    glm::vec3 position(0.F);
    glm::vec3 euler(0.F);
    if (!ReadSpawnPoint(points[index], position, euler)) {
      engine::LogError(fmt::format("[Scene] {}._spawnPoints[{}] cannot be read; that slot has no point", scene, index));
      // The empty reference holds the slot: with entry 1 of three unreadable, the list still has
      // three slots and SpawnPoint2 stays at index 2.
      manager._spawnPoints.emplace_back();
      continue;
    }
    engine::Object& point = world.CreateObject(fmt::format("SpawnPoint{}", index), &parent);
    point.GetTransform().SetPosition(position);
    point.GetTransform().SetEulerAngles(euler);
    manager._spawnPoints.emplace_back(&point);
  }
}

}  // namespace

void BuildFlatGround(engine::World& world) {
  engine::Object& ground = world.CreateObject("Ground");
  // A box 1 high centred at -0.5 spans -1 to 0, which puts the floor's top at height 0.
  ground.GetTransform().SetPosition({0, -0.5F, 0});
  ground.AddComponent<engine::physics::BoxCollider>().SetSize({kGroundSize, 1, kGroundSize});
}

OnlineScene BuildOnlineScene(engine::World& world, const std::string& scene,
                                   const std::function<void(engine::World&)>& ground) {
  BuildLoadingCurtain(world);
  ground(world);

  BuildSun(world, "Sun");
  BuildChaseCamera(world, "Main Camera");

  engine::Object& canvas = ui::Panel(world, nullptr, "RoomCanvas");
  auto& manager = world.CreateObject("OWRManager").AddComponent<game::OWRManager>();
  manager._pingText = ui::Label(world, &canvas, "PingText", "");
  BuildSpawnPoints(world, scene, manager);

  return {manager, BuildPauseCanvas(world, false)};
}

}  // namespace scenes
