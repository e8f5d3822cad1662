// The settings record as the settings read it: refused, or read into settings with a quality that
// is one of the levels and that write back as themselves.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "game/core/settings.h"
#include "services/storage/stored_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nlohmann::json;
  // Parsed the way the save file parses what it hands out.
  std::string fault;
  const json stored = services::ParseStoredJson(fuzz_support::Bytes(data, size), fault);
  if (stored.is_discarded()) return 0;

  game::Settings::SettingsData settings;
  try {
    settings = stored.get<game::Settings::SettingsData>();
  } catch (const std::exception&) {
    return 0;  // kept aside; the defaults are used
  }
  const int quality = static_cast<int>(settings.Quality);
  FUZZ_CHECK(quality >= 0 && quality < game::kQualityTypesCount, std::to_string(quality));
  const json written = settings;
  FUZZ_CHECK(json::parse(written.dump()).get<game::Settings::SettingsData>() == settings, written.dump());
  return 0;
}
