/*
 * Assembles the shared city scene from the other builders. The order matters: the online scene
 * comes first and fills the city layout, which the money and the day and night then use.
 */
#include "scenes/city_mode_scene.h"

#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "game/online/world/speed_check_trigger.h"
#include "scenes/city_builder.h"
#include "scenes/city_money.h"
#include "scenes/day_night_builder.h"
#include "scenes/driving_hud.h"
#include "scenes/mini_map_builder.h"
#include "scenes/online_scene.h"
#include "scenes/room_hud.h"
#include "scenes/ui_builders.h"

namespace scenes {

// The open city shared with the room's other players.
void BuildCityModeScene(engine::World& world) {
  CityLayout city;
  // The callback writes to a local by reference, so it has to run before BuildOnlineScene returns.
  BuildOnlineScene(world, kCityMode, [&city](engine::World& target) { city = BuildCity(target); });
  BuildOnlineMoney(world, city);
  BuildMiniMap(world);
  // The canvas must exist by now; the speed label and the day and night builder both use it.
  engine::Object& canvas = *world.FindByPath("RoomCanvas", true);
  ui::Label(world, &canvas, "SpeedText", "").GetObject().SetTag(game::SpeedCheckTrigger::SpeedTextTag);
  BuildDayNight(world, city, *world.FindByPath("Sun", true), canvas);
  BuildRoomHud(world, BuildDrivingHud(world), true, true);
}

}  // namespace scenes
