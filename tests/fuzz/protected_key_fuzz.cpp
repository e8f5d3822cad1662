// The protected store's key file and file as found on a device, both from the input: a key of the
// wrong size, a file sealed under another key, one without its key.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/protected_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const bool withKey = input.ConsumeBool();
  const std::string key = input.ConsumeRandomLengthString(64);
  const bool withFile = input.ConsumeBool();
  const std::string file = input.ConsumeRemainingBytesAsString();

  const fuzz_support::ProtectedFiles files{fuzz_support::EmptyFolder()};
  if (withKey) fuzz_support::WriteFile(files.keyFile, key);
  if (withFile) fuzz_support::WriteFile(files.file, file);

  fuzz_support::Warnings warnings;
  services::Preferences plain(files.plainFile);
  services::ProtectedStore store(files.file, files.keyFile, plain, fuzz_support::CollectInto(warnings));
  const fuzz_support::Entries held = fuzz_support::EntriesOf(store);
  const bool keyRefused = withKey && fuzz_support::CheckHowOpened(files.keyFile, key) != fuzz_support::Opened::Taken;
  FUZZ_CHECK(keyRefused == (withKey && key.size() != 32), "a key file of " + std::to_string(key.size()) + " bytes");
  if (!withFile) {
    FUZZ_CHECK(held.empty(), "entries without a file");
  } else if (fuzz_support::CheckHowOpened(files.file, file) == fuzz_support::Opened::MovedAside) {
    FUZZ_CHECK(held.empty(), "a refused file left entries behind");
  } else {
    FUZZ_CHECK(withKey && !keyRefused, "a file opened without its key");
  }

  fuzz_support::CheckFlushAndReopen(store, files, held, warnings);
  return 0;
}
