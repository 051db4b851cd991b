// The takeoff weight search of the weight limitations screen on each
// aircraft type of the demo fleet (data/aircraft), at a mountain airport
// where the runway limits and at a sea-level one where the maximum weight
// fits at once. The goal is under 1 ms a search.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/apd_source.h"
#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "engine/weight_limit.h"

namespace {

tavo::PerformanceData demoAircraft(const std::string& name) {
  std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/data/aircraft/" + name + ".json");
  std::ostringstream s;
  s << in.rdbuf();
  tavo::PerformanceData data;
  std::string error = tavo::apdFromSource(s.str(), data);
  if (!error.empty()) throw std::runtime_error(name + ": " + error);
  return data;
}

void runSearch(benchmark::State& state, const char* name, int elevation, int runway, float temperature) {
  const tavo::PerformanceData data = demoAircraft(name);
  tavo::NullSink sink;
  tavo::WeightLimitQuery q;
  q.elevation = static_cast<int16_t>(elevation);
  q.runway = static_cast<int16_t>(runway);
  q.temperature = temperature;
  int tries = 0;
  for (auto _ : state) {
    tavo::WeightLimitResult r = tavo::takeoffWeightLimit(data, q, sink);
    tries = r.tries;
    benchmark::DoNotOptimize(r.weight);
  }
  state.counters["tries"] = tries;
}

// Aspen (7820 ft, 8006 ft of runway) at -6.7 C, and a 5000 ft runway at
// sea level and 30 C, where the runway limits every type.
void BM_WeightLimitTFJ400Mountain(benchmark::State& s) {
  runSearch(s, "TFJ400", 7820, 8006, -6.7f);
}
void BM_WeightLimitTFJ400ShortRunway(benchmark::State& s) {
  runSearch(s, "TFJ400", 0, 4000, 30);
}
void BM_WeightLimitTFJ700Mountain(benchmark::State& s) {
  runSearch(s, "TFJ700", 7820, 8006, -6.7f);
}
void BM_WeightLimitTFJ700ShortRunway(benchmark::State& s) {
  runSearch(s, "TFJ700", 0, 4000, 30);
}
void BM_WeightLimitTFT90Mountain(benchmark::State& s) {
  runSearch(s, "TFT90", 7820, 8006, -6.7f);
}
void BM_WeightLimitTFT90ShortRunway(benchmark::State& s) {
  runSearch(s, "TFT90", 0, 2500, 30);
}
// No runway at all: 1000 lb less each try down to the 1000 lb floor, the
// longest search a real file gives.
void BM_WeightLimitTFJ700NoRunway(benchmark::State& s) {
  runSearch(s, "TFJ700", 0, 0, 15);
}

BENCHMARK(BM_WeightLimitTFJ400Mountain);
BENCHMARK(BM_WeightLimitTFJ400ShortRunway);
BENCHMARK(BM_WeightLimitTFJ700Mountain);
BENCHMARK(BM_WeightLimitTFJ700ShortRunway);
BENCHMARK(BM_WeightLimitTFT90Mountain);
BENCHMARK(BM_WeightLimitTFT90ShortRunway);
BENCHMARK(BM_WeightLimitTFJ700NoRunway);

}  // namespace

BENCHMARK_MAIN();
