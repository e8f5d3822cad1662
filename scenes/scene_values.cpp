/*
 * Loads one scene's JSON file at construction and answers later lookups from memory. Unless the
 * file holds a JSON object, values_ stays the empty object it starts as, so Has is false for each
 * key and Get returns its fallback.
 */
#include "scenes/scene_values.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/game_data.h"
#include "engine/core/log.h"

namespace scenes {

SceneValues::SceneValues(std::string_view scene) : scene_(scene) {
  const std::string file = fmt::format("scenes/{}.json", scene);
  const std::optional<std::string> text = engine::ReadGameData(file);
  if (!text) return;  // already reported
  // With exceptions turned off, malformed text gives a discarded value, which is not an object.
  // Broken syntax and a top-level array such as [1, 2] therefore end in the same error below.
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  if (!parsed.is_object()) {
    engine::LogError(fmt::format("[Scene] {} is not an object of values; the scene keeps its defaults", file));
    return;
  }
  values_ = std::move(parsed);
}

const nlohmann::json& SceneValues::Raw(std::string_view key) const {
  // A static null gives absent keys something to refer to after the call returns.
  static const nlohmann::json kNone;
  const auto found = values_.find(key);
  return found != values_.end() ? *found : kNone;
}

void SceneValues::ReportBad(std::string_view key, std::string_view why) const {
  engine::LogError(fmt::format("[Scene] {}.{} cannot be read ({}); the default stays", scene_, key, why));
}

}  // namespace scenes
