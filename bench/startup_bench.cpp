// Start-up of the two programs on the demo data folder, from the program's
// first step to its painted menu bar waiting for the first key: the
// configuration (COMPANY and the settings files), the colour scheme, the
// window store and the help library TAVO.HLP, and for tavocrew also its
// parameter file TAVOCREW.PRM (read and deleted) and the three reference
// tables it keeps open (AIRCRAFT, ATYPES, CREW with its key index). The
// crew program's start-up is to take no longer than the flight program's.
//
// Each run uses a fresh context, as a new process does, on a headless
// console whose first key read ends the run. The data folder is made by
// scripts/demo-data with the tools beside this benchmark (the committed
// airport subset), or taken from TAVO_BENCH_DATA when that names a folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "crew/crew_screens.h"
#include "crew/crew_shell.h"
#include "crew/program_launch.h"
#include "flight/flight_screens.h"
#include "flight/flight_shell.h"
#include "platform/headless_console.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// Thrown by the console when the program first waits for a key.
struct MenuPainted {};

class FirstKeyConsole : public HeadlessConsole {
 public:
  KeyWord pollKey() override { throw MenuPainted{}; }
};

// The demo data folder, made once and made the working directory.
class DemoFolder {
 public:
  DemoFolder() {
    if (const char* given = std::getenv("TAVO_BENCH_DATA"); given && fs::is_directory(given)) {
      fs::current_path(given);
      return;
    }
    char tmpl[] = "/tmp/tavo_startup_bench_XXXXXX";
    made_ = ::mkdtemp(tmpl);
    const std::string command = std::string("'") + TAVO_SOURCE_DIR + "/scripts/demo-data' '" +
                                ownExecutableFolder() + "' '" + made_.string() + "' --subset >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("scripts/demo-data failed: " + command);
    fs::current_path(made_);
  }
  ~DemoFolder() {
    if (!made_.empty()) fs::remove_all(made_);
  }

 private:
  fs::path made_;
};

DemoFolder& demoFolder() {
  static DemoFolder folder;
  return folder;
}

template <typename Program, typename Run>
void startOnce(Program& program, Run run, const char* name) {
  FirstKeyConsole console;
  FixedClock clock{CalendarDate{1990, 1, 15}, 36000};
  auto ctx = std::make_unique<Context>(console, clock);
  const char* argv[] = {name};
  try {
    run(*ctx, program, 1, argv);
    throw std::runtime_error(std::string(name) + " ended without waiting for a key");
  } catch (const MenuPainted&) {
  }
  ctx->files.closeAll();
}

void BM_TavoflapStartup(benchmark::State& state) {
  demoFolder();
  for (auto _ : state) {
    auto program = std::make_unique<FlightProgram>();
    installFlightScreens(*program);
    startOnce(
        *program, [](Context& c, FlightProgram& p, int n, const char** v) { runTavoflap(c, p, n, v); },
        "tavoflap");
  }
}
BENCHMARK(BM_TavoflapStartup)->Unit(benchmark::kMicrosecond);

void BM_TavocrewStartup(benchmark::State& state) {
  demoFolder();
  for (auto _ : state) {
    auto program = std::make_unique<CrewProgram>();
    installCrewScreens(*program);
    startOnce(
        *program, [](Context& c, CrewProgram& p, int n, const char** v) { runTavocrew(c, p, n, v); },
        "tavocrew");
  }
}
BENCHMARK(BM_TavocrewStartup)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
