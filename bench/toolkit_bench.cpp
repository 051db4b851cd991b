// The screen toolkit's busiest paths: painting a pre-drawn screen from its
// word stream, saving and restoring a full-screen window, and one pass of the
// menu bar (open a pulldown, move the highlight, choose) on a headless console.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/headless_console.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/pulldown.h"
#include "toolkit/screen_file.h"
#include "toolkit/video.h"

namespace tavo {
namespace {

// A form-like screen: blank background, a framed box, labels every other row.
std::vector<uint8_t> formStream() {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 0};
  Context ctx(console, clock);
  CLEARSCREEN(ctx);
  DRAWBOX(ctx, box::kDraw, {1, 1, 23, 80},
          {.fill = box::kFillBlank,
           .attr = 0x1E,
           .frame = box::kFrameDouble,
           .titleCol = 3,
           .titleAttr = 0x06,
           .title = "Aircraft Data"});
  for (int row = 3; row <= 21; row += 2) WRITEAT(ctx, row, 4, 0x02, "Label of a field on this row:");
  return encodeScreen(ctx.screen.cells);
}

void BM_DecodeScreen(benchmark::State& state) {
  const std::vector<uint8_t> stream = formStream();
  std::array<Cell, kScreenCells> cells{};
  for (auto _ : state) {
    decodeScreen(stream, 0, cells, false);
    benchmark::DoNotOptimize(cells.data());
  }
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_DecodeScreen);

void BM_FullScreenWindow(benchmark::State& state) {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 0};
  Context ctx(console, clock);
  DRAWBOX(ctx, box::kInit, {}, {.fill = 10000});
  for (auto _ : state) {
    WINPUSH(ctx, 1, 1, 25, 80);
    WINPOP(ctx);
  }
}
BENCHMARK(BM_FullScreenWindow);

void BM_PulldownChoice(benchmark::State& state) {
  HeadlessConsole console;
  FixedClock clock{{2026, 12, 23}, 0};
  Context ctx(console, clock);
  COLORSCHEME(ctx);
  PulldownMenu menu;
  menu.programTitle = "FLIGHT ANALYSIS Ver 5.02";
  menu.title(1) = "Flight.Analysis";
  for (int i = 1; i <= 5; ++i) menu.item(1, i) = "Menu item " + std::to_string(i);
  menu.title(2) = "Exit.Program";
  for (auto _ : state) {
    // F1 opens menu 1, four Downs, Enter: six redraws.
    console.pushKeys({0x3B00, 0x5000, 0x5000, 0x5000, 0x5000, 0x1C0D});
    int code = 100;
    PULLDOWN(ctx, menu, code);
    benchmark::DoNotOptimize(code);
  }
}
BENCHMARK(BM_PulldownChoice);

}  // namespace
}  // namespace tavo
BENCHMARK_MAIN();
