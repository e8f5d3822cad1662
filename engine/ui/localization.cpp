/*
 * Chooses a world's language and looks up texts in its table. OnAttach takes the device's language
 * if it is listed; the tables are read together on the first GetText or LoadTables call. A failed
 * file still gets an empty table, so lookups in it fall back to the key.
 */
#include "engine/ui/localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/game_data.h"
#include "engine/core/world.h"
#include "engine/core/world_local.h"

namespace engine::ui {

void Localization::OnAttach(World& world) {
  const std::string& deviceLanguage = world.Device().language;
  if (IsLanguage(deviceLanguage)) current_ = deviceLanguage;
}

bool Localization::IsLanguage(std::string_view name) {
  return std::ranges::any_of(kLanguages, [&](const Language& language) { return language.name == name; });
}

void Localization::LoadTables() {
  if (loaded_) return;
  // Set before reading, so a file that fails is not tried again on each lookup.
  loaded_ = true;
  for (const Language& language : kLanguages) {
    const std::optional<std::string> text = ReadGameData(language.file);
    tables_[std::string(language.name)] = text ? ParseTable(language.file, *text) : Table{};
  }
}

Localization::Table Localization::ParseTable(std::string_view file, const std::string& text) const {
  // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    LogTo(GetWorld(), LogLevel::Error,
          fmt::format("[Localization] {} is not a JSON object of texts; its language shows keys", file));
    return {};
  }
  Table table;
  for (const auto& [key, value] : parsed.items()) {
    if (!value.is_string()) {
      LogTo(GetWorld(), LogLevel::Error, fmt::format("[Localization] {}: the text of \"{}\" is not a string", file, key));
      // One bad entry is skipped; the rest of the table is kept.
      continue;
    }
    table.emplace(key, value.get<std::string>());
  }
  return table;
}

bool Localization::SetLanguage(std::string_view language) {
  if (!IsLanguage(language)) {
    LogTo(GetWorld(), LogLevel::Warning,
          fmt::format("[Localization] Unknown language \"{}\"; keeping {}", language, current_));
    return false;
  }
  if (language == current_) return true;
  // Changed before the event, so a listener calling GetText already gets the new language.
  current_ = std::string(language);
  onLanguageChanged.Raise();
  return true;
}

std::string Localization::GetText(std::string_view key) {
  LoadTables();
  const Table& table = TableOf(current_);
  if (const auto found = table.find(key); found != table.end()) return found->second;
  // emplace reports true only on first insertion. The set is shared by all languages, so a key
  // missing in two of them is logged just for the first.
  if (warnedKeys_.emplace(key).second) {
    LogTo(GetWorld(), LogLevel::Warning, fmt::format("[Localization] No text for \"{}\" in {}", key, current_));
  }
  return std::string(key);
}

const Localization::Table& Localization::TableOf(std::string_view language) const {
  // Static, so the returned reference outlives the call.
  static const Table kNone;
  const auto found = tables_.find(language);
  return found != tables_.end() ? found->second : kNone;
}

}  // namespace engine::ui
