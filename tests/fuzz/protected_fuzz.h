#pragma once

// What the protected store targets share: the key the seeds were sealed with, the store's entries
// as seen through its getters, and the round trip through Flush and a second opening.

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "services/storage/preferences.h"
#include "services/storage/protected_store.h"
#include "services/storage/storage.h"

namespace fuzz_support {

// The key of the protected seeds: bytes 0, 1, ... 31.
inline std::string SeedKey() {
  std::string key(32, '\0');
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>(i);
  return key;
}

struct ProtectedFiles {
  std::filesystem::path folder;
  std::filesystem::path file = folder / services::Storage::kProtectedFile;
  std::filesystem::path keyFile = folder / services::Storage::kProtectedKeyFile;
  // No plain preferences: every name the store answers for is its own.
  std::filesystem::path plainFile = folder / services::Storage::kPreferencesFile;
};

using Entries = std::map<std::string, std::pair<int, std::string>>;

inline Entries EntriesOf(const services::ProtectedStore& store) {
  constexpr const char* kNotAString = "\x01 not a string";
  Entries entries;
  for (const std::string& name : store.Keys()) {
    FUZZ_CHECK(store.HasKey(name) && store.HoldsOwnEntry(name), name);
    entries.emplace(name, std::pair{store.GetInt(name, INT_MIN), store.GetString(name, kNotAString)});
  }
  return entries;
}

// Writes two entries, flushes, and opens the folder again: everything held must come back.
inline void CheckFlushAndReopen(services::ProtectedStore& store, const ProtectedFiles& files, const Entries& held,
                                const Warnings& warnings) {
  store.SetInt("fuzz-written", 7);
  store.SetString("fuzz-note", "written by the fuzzer");
  FUZZ_CHECK(store.Flush(), warnings.empty() ? "" : warnings.back());
  const Entries expected = EntriesOf(store);
  Entries untouched = expected;
  untouched.erase("fuzz-written");
  untouched.erase("fuzz-note");
  Entries heldBefore = held;
  heldBefore.erase("fuzz-written");
  heldBefore.erase("fuzz-note");
  FUZZ_CHECK(untouched == heldBefore, "setting two entries changed others");

  Warnings reopenWarnings;
  services::Preferences plain(files.plainFile);
  const services::ProtectedStore reopened(files.file, files.keyFile, plain, CollectInto(reopenWarnings));
  FUZZ_CHECK(reopenWarnings.empty(), "its own files do not read back: " + reopenWarnings.front());
  FUZZ_CHECK(EntriesOf(reopened) == expected, "an entry changed on the way through the file");
}

}  // namespace fuzz_support
