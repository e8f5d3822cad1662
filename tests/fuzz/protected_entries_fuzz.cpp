// Entries sealed under the store's own key: the input is their clear texts, so the fuzzer reaches
// what the store reads once an entry opens, which it could never forge through the seal.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sodium.h>

#include "fuzz/protected_fuzz.h"

namespace {

// The store's own seal: nonce, then the box of the clear text, in base64.
std::string Seal(const std::string& clear, const std::string& key, std::size_t index) {
  std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
  for (std::size_t i = 0; i < crypto_secretbox_NONCEBYTES; ++i) sealed[i] = static_cast<unsigned char>(index >> (i % 8));
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.data()),
                        clear.size(), sealed.data(), reinterpret_cast<const unsigned char*>(key.data()));
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (sodium_init() < 0) fuzz_support::Fail("libsodium could not be initialised");
  FuzzedDataProvider input(data, size);
  const std::string key = fuzz_support::SeedKey();
  nlohmann::json document = nlohmann::json::array();
  while (input.remaining_bytes() > 0) document.push_back(Seal(input.ConsumeRandomLengthString(), key, document.size()));

  const fuzz_support::ProtectedFiles files{fuzz_support::EmptyFolder()};
  const std::string text = document.dump(1) + "\n";
  fuzz_support::WriteFile(files.keyFile, key);
  fuzz_support::WriteFile(files.file, text);

  fuzz_support::Warnings warnings;
  services::Preferences plain(files.plainFile);
  services::ProtectedStore store(files.file, files.keyFile, plain, fuzz_support::CollectInto(warnings));
  const fuzz_support::Entries held = fuzz_support::EntriesOf(store);
  // Every entry opens, so only one that is there twice or does not read is left out, and then a copy
  // of the file is kept.
  const fuzz_support::Opened opened = fuzz_support::CheckHowOpened(files.file, text);
  FUZZ_CHECK(opened != fuzz_support::Opened::MovedAside, "a file of sealed entries was refused whole");
  FUZZ_CHECK((opened == fuzz_support::Opened::Taken) == (held.size() == document.size()),
             std::to_string(held.size()) + " of " + std::to_string(document.size()) + " entries opened");

  fuzz_support::CheckFlushAndReopen(store, files, held, warnings);
  return 0;
}
