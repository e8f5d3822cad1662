/*
 * Picks the name of the car template to spawn by trying the saved selection first and the current
 * car name second, each trimmed so that a blank value counts as absent. The chosen name is then
 * checked against the registered resources, and one without a template gives way to the default.
 */
#include "game/online/world/spawn_car_name.h"

#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "game/vehicle/car_data_records.h"
#include "game/vehicle/car_templates.h"
#include "game/vehicle/vehicle_customization.h"

namespace game {

namespace {
std::string Trimmed(std::string_view text) {
  // std::isspace needs a value an unsigned char can hold, so bytes above 127, as in UTF-8 names,
  // must not arrive as negative chars.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}
}  // namespace

std::string ResolveCarTemplateName(const std::string& tag) {
  std::string name = Trimmed(PlayerPrefsManager::GetString(std::string(GlobalGameConstants::SelectedCarKey), ""));
  // The current car is tried only when the saved name is blank; a saved name that has no template
  // goes straight to the default.
  if (name.empty()) name = Trimmed(VehicleCustomization::CurrentCarName.Get());
  if (name.empty()) return std::string(CarDataRecords::DefaultCarName);
  // The current car's name is the one shown, which need not be a template's.
  if (!engine::World::Current().GetResources().Has(CarTemplatePath(name))) {
    engine::LogWarning(fmt::format("{} no car template '{}'; spawning {}", tag, CarTemplatePath(name),
                                   CarDataRecords::DefaultCarName));
    return std::string(CarDataRecords::DefaultCarName);
  }
  return name;
}

}  // namespace game
