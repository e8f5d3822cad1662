// The wallet record as the wallet reads it: refused, or read into a wallet that writes back as
// itself.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "game/core/iap_data.h"
#include "services/storage/stored_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nlohmann::json;
  // Parsed the way the save file parses what it hands out.
  std::string fault;
  const json stored = services::ParseStoredJson(fuzz_support::Bytes(data, size), fault);
  if (stored.is_discarded()) return 0;

  game::IAPData wallet;
  try {
    wallet = stored.get<game::IAPData>();
  } catch (const std::exception&) {
    return 0;  // kept aside by the wallet, which starts from its defaults
  }
  const json written = wallet;
  FUZZ_CHECK(json::parse(written.dump()).get<game::IAPData>() == wallet, written.dump());
  return 0;
}
