// FLAPANAL over a full trip: 20 legs of 1,200 NM at FL410 for 5 aircraft,
// heavy enough that every profile steps from FL330 to FL410 (the aircraft's
// fuel flow chart has no data above FL330 at 17,000 lb and more). The
// results stay in memory; the screen lines go nowhere. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include "engine/engine_sink.h"
#include "engine/flapanal.h"
#include "engine/performance_file.h"
#include "full_trip.h"

namespace tavo {
namespace {

using bench::fullTrip;
using bench::loadAircraft;

void BM_FlapanalTwentyLegsFiveAircraft(benchmark::State& state) {
  PerformanceData data = loadAircraft();
  TripTables trip = fullTrip(data);
  NullSink sink;
  FlapanalOptions options;
  size_t records = 0;
  for (auto _ : state) {
    FlapanalOutcome out = FLAPANAL(trip, options, sink, {});
    records = out.results.records.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_FlapanalTwentyLegsFiveAircraft)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
