// The trip analysis as the program runs it.
//
// BM_ComputeAndBuildReport: F1 on the aircraft data screen for a full trip,
// 20 legs for 5 aircraft: the computation with its lines on the (headless)
// screen, PRAPFL.DAT written, then read back and laid out as FORM1.SEQ and
// FORM2.SEQ, all on disk in a folder of its own. Goal: under 5 ms.
//
// BM_TripScreen*: one keystroke on the trip screen, the real screen in a
// thread of its own that reads its keys from the benchmark: the CPU time the
// screen's thread spends on the key (until it asks for the next one), with
// the bytes the terminal backend's writer sends for it. Goals: under 200
// microseconds and under 300 bytes.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "flight/flight_shell.h"
#include "flight/report_layouts.h"
#include "flight/results_menu.h"
#include "flight/trip_analysis.h"
#include "full_trip.h"
#include "platform/ansi_writer.h"
#include "platform/bytes.h"
#include "platform/headless_console.h"
#include "toolkit/context.h"
#include "toolkit/help.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// A folder of its own as the working directory while it lives, with a help
// library without screens.
class BenchFolder {
 public:
  explicit BenchFolder(const std::string& name)
      : old_(fs::current_path()), dir_(fs::temp_directory_path() / (name + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    fs::current_path(dir_);
    std::vector<uint8_t> header(16, ' ');
    putInt32(header.data() + 12, 0);
    std::ofstream("TAVO.HLP", std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 16);
  }
  ~BenchFolder() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

 private:
  fs::path old_, dir_;
};

void openHelp(Context& ctx) {
  HELPINIT(ctx, "TAVO.HLP", 14);
  ctx.help.warningShown = true;
}

// The trip tables as the screens leave them for 20 legs of 1,200 NM and 5
// aircraft.
void fullTrip(FlightProgram& program) {
  program.performance[0] = bench::loadAircraft();
  program.trip = bench::fullTrip(program.performance[0]);
  // Registrations as the aircraft file stores them, and the data screen's
  // end marker after the last aircraft.
  for (int a = 0; a < kMaxAircraft; ++a) program.trip.aircraft[static_cast<size_t>(a)].name += "    ";
  program.trip.aircraft[kMaxAircraft].name = "END";
}

void BM_ComputeAndBuildReport(benchmark::State& state) {
  BenchFolder folder("trip_bench_compute_");
  HeadlessConsole console;
  FixedClock clock({2026, 12, 23}, 10 * 3600.0f);
  Context ctx(console, clock);
  auto program = std::make_unique<FlightProgram>();
  fullTrip(*program);
  int records = 0;
  for (auto _ : state) {
    const TripComputation out = computeTrip(ctx, *program);
    if (!out.fileError.empty()) state.SkipWithError(out.fileError.c_str());
    TFREPT(ctx, 'C', program->trip.aircraft, out.recordCount);
    records = out.recordCount;
  }
  state.counters["records"] = records;
  state.counters["FORM2_bytes"] = static_cast<double>(fs::file_size(kPrinterReportFile));
}
BENCHMARK(BM_ComputeAndBuildReport)->Unit(benchmark::kMicrosecond);

// ---- one keystroke on the trip screen ----------------------------------------------

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The screen's console: what is presented goes through the terminal
// backend's writer; keys come one at a time from the benchmark, which gets
// back the CPU time and the bytes the screen spent on each.
class SteppedConsole : public Console {
 public:
  struct Cost {
    double cpuSeconds = 0;
    size_t bytes = 0;
  };

  void present(const TextScreen& screen) override { writer_.flush(screen, out_); }
  KeyWord pollKey() override {
    const double now = threadCpuSeconds();
    std::unique_lock<std::mutex> lock(mutex_);
    if (busy_) {
      cost_ = {now - started_, out_.size()};
      busy_ = false;
      changed_.notify_all();
    }
    changed_.wait(lock, [this] { return key_ != 0; });
    const KeyWord k = key_;
    key_ = 0;
    busy_ = true;
    out_.clear();
    started_ = threadCpuSeconds();
    return k;
  }
  void waitForInput(int) override {}
  void beep() override {}
  bool hasColour() const override { return true; }
  void suspend() override {}
  void resume() override {}

  // Hands the screen a key and waits until it asks for the next one.
  Cost press(KeyWord k) {
    std::unique_lock<std::mutex> lock(mutex_);
    key_ = k;
    changed_.notify_all();
    changed_.wait(lock, [this] { return key_ == 0 && !busy_; });
    return cost_;
  }
  // The last key: the screen ends on it.
  void pressLast(KeyWord k) {
    std::lock_guard<std::mutex> lock(mutex_);
    key_ = k;
    changed_.notify_all();
  }

 private:
  AnsiWriter writer_;
  std::string out_;
  std::mutex mutex_;
  std::condition_variable changed_;
  KeyWord key_ = 0;
  bool busy_ = false;
  double started_ = 0;
  Cost cost_;
};

constexpr KeyWord kEnter = 0x1C0D, kEsc = 0x011B, kSpace = 0x3920, kShiftTab = 0x0F00, kUp = 0x4800,
                  kDown = 0x5000, kF10 = 0x4400;

std::string airportRecord(const std::string& code, const std::string& city, const std::string& latitude) {
  std::string rec = code + city;
  rec.resize(28, ' ');
  rec += latitude + "W 8000.0" + " 1000" + " 8000" + "  5  2E";
  rec.resize(80, ' ');
  return rec;
}

// The trip screen of a new trip profiles analysis, running in a thread of
// its own for the life of the object, with the cursor in field `field`.
class RunningTripScreen {
 public:
  explicit RunningTripScreen(int enters) : folder_("trip_bench_keys_") {
    std::ofstream("AIRPORTS.DAT", std::ios::binary) << airportRecord("KAAA", "ALPHA FIELD", "N 4000.0")
                                                    << airportRecord("KBBB", "BRAVO FIELD", "N 3500.0");
    std::ofstream("AIRCRAFT.DAT", std::ios::binary);
    program_->selection = 101;
    thread_ = std::thread([this] {
      openHelp(ctx_);
      tripAnalysisScreen(ctx_, *program_);
    });
    console_.press(kSpace);  // the introduction screen
    for (int i = 0; i < enters; ++i) console_.press(kEnter);
  }
  ~RunningTripScreen() {
    console_.pressLast(kF10);
    thread_.join();
    ctx_.files.closeAll();
  }
  SteppedConsole& console() { return console_; }

 private:
  BenchFolder folder_;
  SteppedConsole console_;
  FixedClock clock_{{2026, 12, 23}, 10 * 3600.0f};
  Context ctx_{console_, clock_};
  std::unique_ptr<FlightProgram> program_ = std::make_unique<FlightProgram>();
  std::thread thread_;
};

void report(benchmark::State& state, double bytes, int keys) {
  state.counters["bytes_per_key"] = keys > 0 ? bytes / keys : 0;
}

// A digit typed into "Lbs. of Freight" (field 11); every fifth key, untimed,
// Esc empties the field again.
void BM_TripScreenTypeDigit(benchmark::State& state) {
  RunningTripScreen screen(9);
  double bytes = 0;
  int keys = 0;
  for (auto _ : state) {
    if (keys % 4 == 0) screen.console().press(kEsc);
    const SteppedConsole::Cost cost = screen.console().press(static_cast<KeyWord>('1' + keys % 4));
    state.SetIterationTime(cost.cpuSeconds);
    bytes += static_cast<double>(cost.bytes);
    ++keys;
  }
  report(state, bytes, keys);
}
BENCHMARK(BM_TripScreenTypeDigit)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Down and Up between "No. of Pax" and "Lbs. of Freight" (fields 10, 11).
void BM_TripScreenMoveField(benchmark::State& state) {
  RunningTripScreen screen(8);
  double bytes = 0;
  int keys = 0;
  for (auto _ : state) {
    const SteppedConsole::Cost cost = screen.console().press(keys % 2 == 0 ? kDown : kUp);
    state.SetIterationTime(cost.cpuSeconds);
    bytes += static_cast<double>(cost.bytes);
    ++keys;
  }
  report(state, bytes, keys);
}
BENCHMARK(BM_TripScreenMoveField)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Enter on the departure airport: its look-up, the takeoff conditions filled
// in and shown; Shift-Tab back to it is not timed.
void BM_TripScreenLeaveAirportField(benchmark::State& state) {
  RunningTripScreen screen(0);
  for (char c : std::string("KAAA")) screen.console().press(static_cast<KeyWord>(c));
  double bytes = 0;
  int keys = 0;
  for (auto _ : state) {
    const SteppedConsole::Cost cost = screen.console().press(kEnter);
    state.SetIterationTime(cost.cpuSeconds);
    bytes += static_cast<double>(cost.bytes);
    ++keys;
    screen.console().press(kShiftTab);
  }
  report(state, bytes, keys);
}
BENCHMARK(BM_TripScreenLeaveAirportField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
