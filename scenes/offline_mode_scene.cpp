/*
 * Assembles the offline driving scene from shared builders. The city comes early because its
 * layout feeds the money and the day-night cycle, and the latter also needs the sun and the canvas
 * made before it. The last step gives the offline manager its spawn points, in a line along z
 * behind the city's spawn line.
 */
#include "scenes/offline_mode_scene.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "game/online/modes/offline_mode_manager.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/world/speed_check_trigger.h"
#include "scenes/city_builder.h"
#include "scenes/city_money.h"
#include "scenes/day_night_builder.h"
#include "scenes/driving_hud.h"
#include "scenes/loading_curtain.h"
#include "scenes/mini_map_builder.h"
#include "scenes/pause_builder.h"
#include "scenes/room_hud.h"
#include "scenes/ui_builders.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {
constexpr int kSpawnPoints = 4;
constexpr float kFirstSpawnBehind = 2.F;
constexpr float kSpawnSpacing = 8.F;
constexpr float kSpawnHeight = 0.6F;
}  // namespace

void BuildOfflineModeScene(engine::World& world) {
  BuildLoadingCurtain(world);
  const CityLayout city = BuildCity(world);
  BuildOfflineMoney(world, city);
  BuildMiniMap(world);

  engine::Object& sun = BuildSun(world, "Directional Light").GetObject();
  BuildChaseCamera(world, "Camera");

  engine::Object& canvas = ui::Panel(world, nullptr, "OfflineCanvas");
  // SpeedCheckTrigger's tag marks this label so that it can be found without a direct reference.
  ui::Label(world, &canvas, "SpeedText", "").GetObject().SetTag(game::SpeedCheckTrigger::SpeedTextTag);
  BuildDayNight(world, city, sun, canvas);
  BuildPauseCanvas(world, false);

  // The driving screen before the car, which the manager spawns when the scene wakes.
  BuildRoomHud(world, BuildDrivingHud(world), false, false);

  auto& manager = world.CreateObject("OfflineModeManager").AddComponent<game::OfflineModeManager>();
  engine::Object& points = world.CreateObject("SpawnPoints");
  for (int i = 0; i < kSpawnPoints; ++i) {
    engine::Object& point = world.CreateObject(fmt::format("SpawnPoint{}", i), &points);
    // Point 0 lies 2 behind the spawn line and each further one 8 more, so the four stand 2, 10,
    // 18 and 26 behind it. Behind means a smaller z.
    point.GetTransform().SetPosition(
        {0, kSpawnHeight, kCitySpawnLineZ - kFirstSpawnBehind - kSpawnSpacing * static_cast<float>(i)});
    manager._spawnPoints.emplace_back(point);
  }
}

}  // namespace scenes
