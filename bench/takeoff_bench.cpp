// TOD alone on fixture aircraft: a distance at a weight, the maximum weight
// and the maximum temperature. The goal is under 20 microseconds a call.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/apd_source.h"
#include "engine/engine_sink.h"
#include "engine/performance_file.h"
#include "engine/takeoff.h"

namespace {

tavo::PerformanceData fixture(const std::string& name) {
  std::ifstream in(std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/" + name + ".json");
  std::ostringstream s;
  s << in.rdbuf();
  tavo::PerformanceData data;
  std::string error = tavo::apdFromSource(s.str(), data);
  // An empty string from apdFromSource means success; any other text ends the run here, before a
  // half-filled fixture can be timed.
  if (!error.empty()) throw std::runtime_error(error);
  return data;
}

void runTod(benchmark::State& state, const char* name, float weight, int elevation, float temperature) {
  // Loaded once, outside the loop, so reading and parsing the JSON stay out of the timing.
  const tavo::PerformanceData data = fixture(name);
  tavo::NullSink sink;
  for (auto _ : state) {
    // TOD answers in the query itself, so each pass needs a fresh one: a weight of 0 replaced by
    // the weight found would turn the next pass into a plain distance.
    tavo::TakeoffQuery q;
    q.takeoffWeight = weight;
    q.elevation = static_cast<int16_t>(elevation);
    q.temperature = temperature;
    // The same for every case, above the heaviest weight asked for, 16000.
    q.maxGross = 17000;
    tavo::TOD(data, q, sink);
    benchmark::DoNotOptimize(q.distance);
    benchmark::DoNotOptimize(q.takeoffWeight);
  }
}

void BM_TodDistanceBands(benchmark::State& s) {
  runTod(s, "tj200", 14000, 5000, 20);
}
void BM_TodDistanceSecondFlap(benchmark::State& s) {
  runTod(s, "tj200", 16000, 0, 20);
}
void BM_TodDistanceSpeedIncrease(benchmark::State& s) {
  runTod(s, "tj200_speed", 15500, 0, 40);
}
void BM_TodDistanceReferenceLines(benchmark::State& s) {
  runTod(s, "tj310", 15000, 0, 40);
}
void BM_TodSupplementalAbandoned(benchmark::State& s) {
  runTod(s, "tj400", 14000, 1500, 10);
}
void BM_TodMaximumWeight(benchmark::State& s) {
  // Weight 0 asks for the maximum weight at 40 degrees.
  runTod(s, "tj200", 0, 2000, 40);
}
void BM_TodMaximumTemperature(benchmark::State& s) {
  // 300 is no real temperature; it asks for the highest one at which 14000 can take off.
  runTod(s, "tj200", 14000, 2000, 300);
}

// With no Unit set, times print in nanoseconds: the goal reads as 20000.
BENCHMARK(BM_TodDistanceBands);
BENCHMARK(BM_TodDistanceSecondFlap);
BENCHMARK(BM_TodDistanceSpeedIncrease);
BENCHMARK(BM_TodDistanceReferenceLines);
BENCHMARK(BM_TodSupplementalAbandoned);
BENCHMARK(BM_TodMaximumWeight);
BENCHMARK(BM_TodMaximumTemperature);

}  // namespace

BENCHMARK_MAIN();
