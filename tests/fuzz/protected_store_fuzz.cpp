// The protected store's file as found on a device, beside the key it was sealed with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/protected_fuzz.h"

// Opens arbitrary file bytes under a fixed, well-formed key, so the outcome depends on the file
// alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz_support::Bytes(data, size);
  const fuzz_support::ProtectedFiles files{fuzz_support::EmptyFolder()};
  const std::string key = fuzz_support::SeedKey();
  // Both files must be in place before the store is constructed from their paths below.
  fuzz_support::WriteFile(files.keyFile, key);
  fuzz_support::WriteFile(files.file, input);

  fuzz_support::Warnings warnings;
  services::Preferences plain(files.plainFile);
  services::ProtectedStore store(files.file, files.keyFile, plain, fuzz_support::CollectInto(warnings));
  const fuzz_support::Entries held = fuzz_support::EntriesOf(store);
  // Runs before the flush below, after which the file need no longer match the input.
  const fuzz_support::Opened opened = fuzz_support::CheckHowOpened(files.file, input);
  if (opened != fuzz_support::Opened::Taken) FUZZ_CHECK(!warnings.empty(), "kept aside without a word");
  if (opened == fuzz_support::Opened::MovedAside) FUZZ_CHECK(held.empty(), "a refused file left entries behind");
  // Whatever became of the entries file, the 32-byte key must stay in place unchanged, with no
  // copy beside it.
  FUZZ_CHECK(fuzz_support::CheckHowOpened(files.keyFile, key) == fuzz_support::Opened::Taken,
             "the right key was kept aside");

  fuzz_support::CheckFlushAndReopen(store, files, held, warnings);
  return 0;
}
