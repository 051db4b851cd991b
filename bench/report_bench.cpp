// The flight report builder over a full trip: 20 legs x 5 aircraft of
// results (the trip of flapanal_bench), laid out as FORM1.SEQ and FORM2.SEQ
// in each format, in memory and written to disk; and the computation with
// the build after it, as the program runs them after the aircraft data
// screen. Goal: computation plus both report files under 5 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/engine_sink.h"
#include "engine/flapanal.h"
#include "engine/performance_file.h"
#include "flight/report_layouts.h"
#include "full_trip.h"

namespace tavo {
namespace {

using bench::fullTrip;
using bench::loadAircraft;

std::vector<ResultRecord> decoded(const ResultsFile& file) {
  std::vector<ResultRecord> records;
  for (const ResultBytes& b : file.records) {
    ResultRecord r;
    if (decodeResult(b, r)) records.push_back(r);
  }
  return records;
}

struct Trip {
  PerformanceData data = loadAircraft();
  TripTables trip = fullTrip(data);
  NullSink sink;
  FlapanalOptions options;
  std::vector<ResultRecord> records = decoded(FLAPANAL(trip, options, sink, {}).results);
};

void BM_BuildReportFiles(benchmark::State& state) {
  Trip t;
  const char mode = "ABCM"[state.range(0)];
  if (mode == 'M') {
    t.options.modeLetter = 'M';
    t.records = decoded(FLAPANAL(t.trip, t.options, t.sink, {}).results);
  }
  size_t bytes = 0;
  for (auto _ : state) {
    FlightReport report = buildFlightReport(mode, t.trip.aircraft, t.records);
    bytes = report.screen.bytes().size() + report.printer.bytes().size();
    benchmark::DoNotOptimize(report);
  }
  state.SetLabel(std::string("format ") + mode);
  state.counters["records"] = static_cast<double>(t.records.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildReportFiles)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Built and written as FORM1.SEQ and FORM2.SEQ in a folder of its own.
void BM_BuildAndWriteReportFiles(benchmark::State& state) {
  Trip t;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("report_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    FlightReport report = buildFlightReport('C', t.trip.aircraft, t.records);
    if (!report.screen.save((dir / kScreenReportFile).string()).empty() ||
        !report.printer.save((dir / kPrinterReportFile).string()).empty())
      state.SkipWithError("cannot write the report files");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildAndWriteReportFiles)->Unit(benchmark::kMicrosecond);

// The computation of the 20 x 5 trip and the build of both files after it.
void BM_ComputeAndBuildReportFiles(benchmark::State& state) {
  Trip t;
  for (auto _ : state) {
    FlapanalOutcome out = FLAPANAL(t.trip, t.options, t.sink, {});
    FlightReport report = buildFlightReport('C', t.trip.aircraft, decoded(out.results));
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_ComputeAndBuildReportFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
