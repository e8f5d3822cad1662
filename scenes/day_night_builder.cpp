/*
 * Builds the city's day and night as two objects: one holds the DayNight component with both looks
 * and the sun's light, the other sits under the canvas and joins that component to its two
 * buttons. The city's materials and the sun with its Light must exist before the call, since they
 * are only linked here, not made.
 */
#include "scenes/day_night_builder.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "game/online/world/day_night.h"
#include "scenes/city_builder.h"
#include "scenes/required_scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {
std::shared_ptr<engine::render::Material> Sky(const char* name, const engine::Color& color) {
  auto sky = std::make_shared<engine::render::Material>(name);
  sky->SetColor("_Tint", color);
  return sky;
}
}  // namespace

void BuildDayNight(engine::World& world, const CityLayout& city, engine::Object& sun, engine::Object& canvas) {
  auto& dayNight = world.CreateObject("DayNight").AddComponent<game::DayNight>();
  dayNight.materialDay = city.materialDay;
  dayNight.materialNight = city.materialNight;
  dayNight.skyBoxDay = Sky("Sky Day", {0.5F, 0.7F, 1, 1});
  dayNight.skyBoxNight = Sky("Sky Night", {0.02F, 0.02F, 0.08F, 1});
  dayNight.directionalLight = sun.GetComponent<engine::render::Light>();
  const RequiredSceneValues values(kCityValues);
  values.Set("DayNight.intenseSunLight", dayNight.intenseSunLight);
  values.Set("DayNight.intenseMoonLight", dayNight.intenseMoonLight);

  // The local variable does not hide the namespace of the same name: what stands before a double
  // colon is looked up among namespaces and types only, so the button calls below still reach the
  // builders.
  auto& ui = world.CreateObject("DayNightUI", &canvas).AddComponent<game::DayNightUI>();
  ui.dayNight = &dayNight;
  ui.dayButton = &ui::Button(world, &canvas, "Day", "city.day", "", {});
  ui.nightButton = &ui::Button(world, &canvas, "Night", "city.night", "", {});
}

}  // namespace scenes
