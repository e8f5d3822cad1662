// The preferences file as found on a device: opened, read, written and opened again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "services/storage/preferences.h"
#include "services/storage/storage.h"

namespace {

// The input may already hold this key, so it is dropped from both snapshots before they are
// compared.
constexpr const char* kWrittenKey = "fuzz-written";

// Turns the store into a map from key to described text, so two instances can be compared with one
// equality test. A key that is listed but not held, or that has no description, stops the run.
std::map<std::string, std::string> Described(const services::Preferences& prefs) {
  std::map<std::string, std::string> described;
  for (const std::string& key : prefs.Keys()) {
    FUZZ_CHECK(prefs.HasKey(key), key);
    const std::optional<std::string> text = prefs.Describe(key);
    FUZZ_CHECK(text.has_value(), key);
    // Every getter answers for every key, whatever its type.
    (void)prefs.GetInt(key);
    (void)prefs.GetFloat(key);
    (void)prefs.GetString(key);
    described.emplace(key, *text);
  }
  return described;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz_support::Bytes(data, size);
  const std::filesystem::path file = fuzz_support::EmptyFolder() / services::Storage::kPreferencesFile;
  fuzz_support::WriteFile(file, input);

  fuzz_support::Warnings warnings;
  services::Preferences prefs(file, fuzz_support::CollectInto(warnings));
  std::map<std::string, std::string> before = Described(prefs);
  // This has to come before Save, because it compares the file on disk with the input bytes.
  const fuzz_support::Opened opened = fuzz_support::CheckHowOpened(file, input);
  if (opened != fuzz_support::Opened::Taken) FUZZ_CHECK(!warnings.empty(), "kept aside without a word");
  // Only a file moved aside whole must leave nothing; one copied aside was skipped in part and may
  // still yield values.
  if (opened == fuzz_support::Opened::MovedAside) FUZZ_CHECK(before.empty(), "a refused file left values behind");

  prefs.SetInt(kWrittenKey, 1);
  FUZZ_CHECK(prefs.Save(), warnings.empty() ? "" : warnings.back());
  before.erase(kWrittenKey);

  fuzz_support::Warnings reopenWarnings;
  const services::Preferences reopened(file, fuzz_support::CollectInto(reopenWarnings));
  // Calling front() on the empty list is no risk here, since the macro builds its message only
  // when the check fails.
  FUZZ_CHECK(reopenWarnings.empty(), "its own file does not read back: " + reopenWarnings.front());
  std::map<std::string, std::string> after = Described(reopened);
  // The erase both proves the key survived and leaves the map comparable with the earlier
  // snapshot.
  FUZZ_CHECK(after.erase(kWrittenKey) == 1, "the written key is gone");
  FUZZ_CHECK(after == before, "a value changed on the way through the file");
  return 0;
}
