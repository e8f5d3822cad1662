#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/tuning_save_data.h"

namespace {

// A tuning record carrying n entries of cars outside the catalogue, as a broken or edited save
// file can hold: read and written back, as each start and save does. The cost must grow linearly.
void BM_TuningRecordWithUnknownCars(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::string text = R"({"CarsTuningData": {)";
  for (int i = 0; i < count; ++i) text += fmt::format(R"({}"Unknown {}": {{"SpeedLevel": 1}})", i > 0 ? "," : "", i);
  text += "}}";
  for (auto _ : state) {
    std::vector<game::UnreadableCarEntry> unreadable;
    game::TuningSaveData data = game::ReadTuningSaveDataText(text, unreadable);
    data.CheckCarsTuningData();
    benchmark::DoNotOptimize(game::TuningSaveDataText(data));
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_TuningRecordWithUnknownCars)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
