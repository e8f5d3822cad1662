// The owned-cars record as the cars storage reads it: refused, or read into a list that writes back
// as itself.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "game/core/cars_data.h"
#include "services/storage/stored_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nlohmann::json;
  // Parsed the way the save file parses what it hands out.
  std::string fault;
  const json stored = services::ParseStoredJson(fuzz_support::Bytes(data, size), fault);
  if (stored.is_discarded()) return 0;

  game::CarsData cars;
  try {
    cars = stored.get<game::CarsData>();
  } catch (const std::exception&) {
    return 0;  // kept aside; the owned cars stay as they were
  }
  const json written = cars;
  FUZZ_CHECK(json::parse(written.dump()).get<game::CarsData>() == cars, written.dump());
  return 0;
}
