/*
 * Moves the settings record between memory and the save file as JSON. AfterInit loads it when the
 * instance is registered: a missing record is created with the engine set to the low level, while
 * an unreadable one is kept aside if possible and the defaults in Data stay. Later saves write the
 * whole of Data, whoever changed it.
 */
#include "game/core/settings.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "game/core/stored_values.h"
#include "services/storage/storage.h"

namespace game {
namespace {

const std::string kSaveKey(Settings::SettingsDataFilename);

// An absent or null field leaves the flag as it was; a 0 or 1 in place of a boolean throws.
void ReadFlag(const nlohmann::json& record, const char* name, bool& flag) {
  const nlohmann::json* stored = StoredMember(record, name);
  if (stored == nullptr) return;
  if (!stored->is_boolean()) throw std::invalid_argument(fmt::format("{} is not true or false", name));
  flag = stored->get<bool>();
}

}  // namespace

void to_json(nlohmann::json& json, const Settings::SettingsData& data) {
  json = nlohmann::json{{"Sound", data.Sound}, {"Vibrate", data.Vibrate}, {"Quality", static_cast<int>(data.Quality)}};
}

void from_json(const nlohmann::json& json, Settings::SettingsData& data) {
  if (!json.is_object()) throw std::invalid_argument(fmt::format("expected an object, found {}", json.type_name()));
  // Filled apart and assigned at the end, so a bad Quality after a good Sound leaves the caller's
  // data untouched.
  Settings::SettingsData read;
  ReadFlag(json, "Sound", read.Sound);
  ReadFlag(json, "Vibrate", read.Vibrate);
  if (const nlohmann::json* stored = StoredMember(json, "Quality")) {
    if (!stored->is_number()) throw std::invalid_argument("Quality is not a number");
    // Range-checked before any cast to int: a stored value beyond int would wrap round into a
    // level, or overflow the cast. Readers index per-level tables with it.
    const double quality = stored->get<double>();
    // Fractions are cut off after the check: 2.9 passes and becomes High, while 3 and -0.5 are
    // refused.
    if (!(quality >= static_cast<int>(QualityTypes::Low) && quality < static_cast<int>(QualityTypes::High) + 1)) {
      throw std::invalid_argument(fmt::format("Quality {} is not a level", stored->dump()));
    }
    read.Quality = static_cast<QualityTypes>(static_cast<int>(quality));
  }
  data = read;
}

void Settings::AfterInit() {
  services::SaveFile& save = services::Storage::Current().Save();
  if (const std::optional<nlohmann::json> stored = save.LoadRaw(kSaveKey)) {
    try {
      Data = stored->get<SettingsData>();
    } catch (const std::exception& error) {
      // The defaults are saved over it when the settings are next stored; keep the old text.
      const auto kept = save.KeepAsideRecord(kSaveKey);
      engine::LogError(fmt::format("[Settings] The settings record cannot be read ({}); {}; using the defaults",
                                   error.what(), kept ? "kept aside as " + kept->string() : "it could not be kept aside"));
    }
    // Also reached for an unreadable record, so the first-run Save below does not write over it at
    // once.
    return;
  }
  // Low matches the default in Data, so the engine and the record saved next agree.
  engine::render::QualitySettings::Current().SetQualityLevel(static_cast<int>(QualityTypes::Low), true);
  Save();
}

void Settings::Save() { services::Storage::Current().Save().Save(kSaveKey, Data); }

void Settings::OnDisable() { Save(); }

void Settings::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) Save();
}

}  // namespace game
