// FLAPANAL over a full trip: 20 legs of 1,200 NM at FL410 for 5 aircraft,
// heavy enough that every profile steps from FL330 to FL410 (the aircraft's
// fuel flow chart has no data above FL330 at 17,000 lb and more). The
// results stay in memory; the screen lines go nowhere. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/apd_source.h"
#include "engine/engine_sink.h"
#include "engine/flapanal.h"
#include "engine/performance_file.h"

namespace tavo {
namespace {

PerformanceData loadAircraft() {
  std::ifstream f(std::string(TAVO_SOURCE_DIR) + "/tests/fixtures/apd/trip_step.json");
  std::stringstream text;
  text << f.rdbuf();
  PerformanceData data;
  std::string error = apdFromSource(text.str(), data);
  if (!error.empty()) throw std::runtime_error(error);
  return data;
}

TripTables fullTrip(const PerformanceData& data) {
  TripTables trip;
  for (int k = 0; k < kMaxLegs; ++k) {
    TripLeg& l = trip.legs[k];
    l.departureCode = "K" + std::to_string(100 + k);
    l.destinationCode = "K" + std::to_string(101 + k);
    l.distance = 1200;
    l.flightLevel = 410;
    l.passengers = 10;
    l.freight = 2000;
    l.windsAloft = k % 2 ? -20.0f : 15.0f;
    l.fieldElevation = 1000;
    l.longestRunway = 8000;
    l.isaTemperature = 13;
    l.takeoffTemperature = 25;
  }
  trip.legsCount = kMaxLegs;
  for (int a = 0; a < kMaxAircraft; ++a) {
    AircraftEntry& e = trip.aircraft[a];
    e.name = "N" + std::to_string(a + 1) + "TJ";
    e.cruisePower = static_cast<float>(1 + a % 3);
    e.taxiFuel = 150;
    e.taxiTime = 10;
    e.reserveFuel = 1000 + 50.0f * a;
    e.performance = &data;
  }
  trip.aircraftCount = kMaxAircraft;
  return trip;
}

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
