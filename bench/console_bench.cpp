// What the terminal backend's writer sends for the flight program's menu
// screen: (a) the first full paint of the menu bar with its title box and
// status lines, and (b) the move of the pulldown highlight by one item.
// The screens are the real ones: the program runs on a console that keeps a
// copy of every screen it is shown, and the writer then sends them as the
// terminal backend would. Reports bytes sent and cells changed per flush next
// to the CPU time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flight/flight_shell.h"
#include "platform/ansi_writer.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

// Notes the screen as it stood when each key was taken.
class SnapshotConsole : public HeadlessConsole {
 public:
  KeyWord pollKey() override {
    KeyWord k = HeadlessConsole::pollKey();
    if (k != 0) before.push_back(shown());
    return k;
  }
  std::vector<TextScreen> before;
};

struct MenuScreens {
  TextScreen firstPaint;      // the menu screen before the first key
  TextScreen menuOpen;        // F1: "Flight.Analysis" open, first item lit
  TextScreen highlightMoved;  // Down: second item lit
};

MenuScreens captureMenuScreens() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tavo_console_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  // An empty help library, so that no missing-help warning stands in the way.
  {
    std::FILE* f = std::fopen("TAVO.HLP", "wb");
    if (f) {
      const char hdr[16] = {};
      std::fwrite(hdr, 1, 16, f);
      std::fclose(f);
    }
  }

  SnapshotConsole console;
  FixedClock clock({2026, 12, 23}, 10 * 3600.0f);
  auto ctx = std::make_unique<Context>(console, clock);
  auto program = std::make_unique<FlightProgram>();
  // F1 opens the first menu, Down moves the highlight, then Esc Esc leaves.
  console.pushKeys({0x3B00, 0x5000, 0x011B, 0x011B, 0x011B});
  const char* argv[] = {"tavoflap"};
  runTavoflap(*ctx, *program, 1, argv);
  ctx->files.closeAll();
  fs::current_path(old);
  fs::remove_all(dir);
  if (console.before.size() < 3) {
    std::fprintf(stderr, "console_bench: the program took %zu keys, expected at least 3\n",
                 console.before.size());
    std::exit(1);
  }
  return {console.before[0], console.before[1], console.before[2]};
}

const MenuScreens& screens() {
  static const MenuScreens s = captureMenuScreens();
  return s;
}

int changedCells(const TextScreen& a, const TextScreen& b) {
  int n = 0;
  for (int i = 0; i < kScreenCells; ++i) n += !(a.cells[i] == b.cells[i]);
  return n;
}

void BM_FirstFullPaint(benchmark::State& state) {
  const TextScreen& screen = screens().firstPaint;
  std::string out;
  for (auto _ : state) {
    AnsiWriter writer;
    out.clear();
    writer.flush(screen, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["cells"] = kScreenCells;
}
BENCHMARK(BM_FirstFullPaint);

void BM_MoveHighlightOneItem(benchmark::State& state) {
  const MenuScreens& s = screens();
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AnsiWriter writer;
    writer.flush(s.menuOpen, out);
    out.clear();
    state.ResumeTiming();
    writer.flush(s.highlightMoved, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cells"] = changedCells(s.menuOpen, s.highlightMoved);
}
BENCHMARK(BM_MoveHighlightOneItem);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
