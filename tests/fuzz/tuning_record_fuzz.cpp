// The tuning record's text as the save system reads it, repairs it and writes it: whatever was
// stored, every catalogue car comes out with every option family indexable, and the written text
// reads back as the same record and writes the same text again.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/core/global_game_constants.h"
#include "game/core/tuning_save_data.h"
#include "services/storage/stored_json.h"

namespace {

using game::CarTuningData;

void CheckIndexable(const game::TuningSaveData& data) {
  for (const std::string_view name : game::GlobalGameConstants::CarNames) {
    FUZZ_CHECK(data.CarsTuningData.contains(name), std::string(name) + " is missing");
  }
  for (const auto& [name, car] : data.CarsTuningData) {
    for (const std::vector<bool>* family : {&car.WheelForms, &car.Antennas, &car.Spoilers, &car.Signals,
                                            &car.Flashlights, &car.Honks, &car.Stickers}) {
      FUZZ_CHECK(family->size() >= CarTuningData::OptionCount, name + " has a short option family");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string stored = fuzz_support::Bytes(data, size);
  // The save file hands out no record nested deeper than it reads.
  std::string fault;
  if (!services::FitsStoredDepth(stored, fault)) return 0;

  std::vector<game::UnreadableCarEntry> unreadableCars;
  game::TuningSaveData record;
  try {
    record = game::ReadTuningSaveDataText(stored, unreadableCars);
  } catch (const std::exception&) {
    return 0;  // the save system keeps such a record aside and starts fresh
  }
  record.CheckCarsTuningData();
  CheckIndexable(record);

  const std::string written = game::TuningSaveDataText(record);
  FUZZ_CHECK(services::FitsStoredDepth(written, fault), fault);
  std::vector<game::UnreadableCarEntry> unreadableAgain;
  game::TuningSaveData reread = game::ReadTuningSaveDataText(written, unreadableAgain);
  FUZZ_CHECK(unreadableAgain.empty(), unreadableAgain.front().carName + ": " + unreadableAgain.front().reason);
  reread.CheckCarsTuningData();
  FUZZ_CHECK(reread == record, "the written record reads back as another: " + written);
  FUZZ_CHECK(game::TuningSaveDataText(reread) == written, "the record writes another text the second time");
  return 0;
}
