// The save file as found on a device: opened, every record read, the game's records kept aside and
// saved back (the tuning record as text), and the file opened again. Records the game did not touch
// travel as their own text, so the rewritten file must still hold every record as it was.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "game/core/global_game_constants.h"
#include "game/core/local_cars_data_storage.h"
#include "game/core/save_system.h"
#include "game/core/settings.h"
#include "services/storage/atomic_file.h"
#include "services/storage/save_file.h"
#include "services/storage/storage.h"
#include "services/storage/stored_json.h"

namespace {

using nlohmann::json;

constexpr const char* kWrittenKey = "fuzz-written";
// The records the game itself reads, keeps aside and saves back.
constexpr std::array<std::string_view, 4> kGameKeys = {
    game::SaveSystem::TuningDataKey, game::LocalCarsDataStorage::CarsKey, game::GlobalGameConstants::IAPName,
    game::Settings::SettingsDataFilename};

void CheckHoldsEvery(const services::SaveFile& save, const json& records, const std::string& when) {
  for (const auto& [key, value] : records.items()) {
    const std::optional<json> loaded = save.LoadRaw(key);
    FUZZ_CHECK(save.KeyExists(key) && loaded.has_value(), when + ": \"" + key + "\" is missing");
    FUZZ_CHECK(*loaded == value, when + ": \"" + key + "\" reads as " + loaded->dump());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz_support::Bytes(data, size);
  const std::filesystem::path folder = fuzz_support::EmptyFolder();
  const std::filesystem::path file = folder / services::Storage::kSaveFile;
  fuzz_support::WriteFile(file, input);

  fuzz_support::Warnings warnings;
  services::SaveFile save(file, fuzz_support::CollectInto(warnings));
  const json parsed = json::parse(input, nullptr, false);
  const bool readable = parsed.is_object();
  FUZZ_CHECK(fuzz_support::CheckHowOpened(file, input) ==
                 (readable ? fuzz_support::Opened::Taken : fuzz_support::Opened::MovedAside),
             readable ? "a readable file was kept aside" : "an unreadable file was taken");
  json records = readable ? parsed : json::object();
  // A record nested too deeply goes aside alone; the store holds all the others.
  for (auto record = records.begin(); record != records.end();) {
    if (fuzz_support::Depth(*record) + 1 <= services::kMaxStoredDepth) {
      ++record;
      continue;
    }
    FUZZ_CHECK(!save.KeyExists(record.key()), "\"" + record.key() + "\" is held although it nests too deeply");
    record = records.erase(record);
  }
  CheckHoldsEvery(save, records, "opened");

  std::map<std::string, nlohmann::ordered_json> savedAsText;
  for (const std::string_view gameKey : kGameKeys) {
    const std::string key(gameKey);
    if (!records.contains(key)) continue;
    const json value = records[key];
    // Its stored text, the way a record the game cannot read is kept before it is replaced.
    const std::optional<std::filesystem::path> kept = save.KeepAsideRecord(key);
    FUZZ_CHECK(kept.has_value(), "\"" + key + "\" could not be kept aside");
    const std::optional<std::string> keptText = services::ReadWholeFile(*kept);
    FUZZ_CHECK(keptText.has_value(), kept->string());
    FUZZ_CHECK(json::parse(*keptText, nullptr, false) == value, "\"" + key + "\" was kept aside as " + *keptText);

    if (key == game::SaveSystem::TuningDataKey) {
      // The tuning record travels as text, so that its members keep their order.
      const std::optional<std::string> text = save.LoadText(key);
      FUZZ_CHECK(text.has_value() && json::parse(*text, nullptr, false) == value, "\"" + key + "\" reads as other text");
      FUZZ_CHECK(save.SaveText(key, *text), "\"" + key + "\" could not be saved back as text");
      savedAsText.emplace(key, nlohmann::ordered_json::parse(*text));
      continue;
    }
    // Read and saved again, as every system does with its own record. Saved, it is what its JSON
    // text reads as: a number too large for a double was infinite in memory and is null on disk.
    const json saved = json::parse(value.dump());
    FUZZ_CHECK(save.Save(key, value), "\"" + key + "\" could not be saved back");
    records[key] = saved;
  }
  const json written = {{"version", 1}, {"note", "written by the fuzzer"}};
  FUZZ_CHECK(save.Save(kWrittenKey, written), warnings.empty() ? "" : warnings.back());
  records[kWrittenKey] = written;
  CheckHoldsEvery(save, records, "saved");

  fuzz_support::Warnings reopenWarnings;
  const services::SaveFile reopened(file, fuzz_support::CollectInto(reopenWarnings));
  FUZZ_CHECK(reopenWarnings.empty(), "its own file does not read back: " + reopenWarnings.front());
  CheckHoldsEvery(reopened, records, "reopened");
  for (const auto& [key, ordered] : savedAsText) {
    const std::optional<std::string> text = reopened.LoadText(key);
    FUZZ_CHECK(text && nlohmann::ordered_json::parse(*text) == ordered, "\"" + key + "\" came back in another order");
  }
  return 0;
}
