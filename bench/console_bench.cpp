// What the terminal backend's writer sends for a busy screen: the first full
// paint of a menu bar and title box, and the move of a menu highlight by one
// item. Reports bytes sent per flush next to the CPU time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/ansi_writer.h"
#include "platform/screen.h"

namespace tavo {
namespace {

void writeText(TextScreen& s, int row, int col, uint8_t attr, const char* text) {
  for (int i = 0; text[i] && col + i <= kScreenCols; ++i)
    s.at(row, col + i) = {static_cast<uint8_t>(text[i]), attr};
}

void box(TextScreen& s, int top, int left, int bottom, int right, uint8_t attr) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      uint8_t ch = ' ';
      if (r == top || r == bottom) ch = 0xCD;
      if (c == left || c == right) ch = 0xBA;
      if (r == top && c == left) ch = 0xC9;
      if (r == top && c == right) ch = 0xBB;
      if (r == bottom && c == left) ch = 0xC8;
      if (r == bottom && c == right) ch = 0xBC;
      s.at(r, c) = {ch, attr};
    }
  }
}

// The menu bar: four titles broken over two lines, each 15 columns wide.
constexpr const char* kTitles[4][2] = {
    {"Flight", "Analysis"}, {"Data", "Bases"}, {"System", "Control"}, {"Exit", "Program"}};
constexpr int kItemWidth = 15;
int itemColumn(int item) {
  return 4 + item * (kItemWidth + 3);
}

void highlight(TextScreen& s, int item, uint8_t attr) {
  for (int r = 2; r <= 3; ++r)
    for (int c = itemColumn(item); c < itemColumn(item) + kItemWidth; ++c) s.at(r, c).attr = attr;
}

TextScreen busyScreen() {
  TextScreen s;
  for (Cell& c : s.cells) c = {0xB1, 0x17};  // shaded background
  box(s, 1, 1, 4, 80, 0x1E);
  for (int i = 0; i < 4; ++i) {
    for (int line = 0; line < 2; ++line) {
      const int col = itemColumn(i);
      for (int c = col; c < col + kItemWidth; ++c) s.at(2 + line, c) = {' ', 0x1F};
      const int len = static_cast<int>(std::strlen(kTitles[i][line]));
      writeText(s, 2 + line, col + (kItemWidth - len) / 2, 0x1F, kTitles[i][line]);
    }
  }
  writeText(s, 2, 70, 0x17, "12:34:56");
  box(s, 7, 12, 19, 68, 0x1E);
  writeText(s, 9, 28, 0x1F, "FLIGHT ANALYSIS Ver 5.02");
  writeText(s, 11, 20, 0x0E, "Trip profiles, maximum range profiles, takeoff");
  writeText(s, 12, 20, 0x0E, "distances, weight limitations and great circle");
  writeText(s, 13, 20, 0x0E, "distances from the aircraft performance charts.");
  writeText(s, 16, 24, 0x84, "Licensed to: Demo Flight Department");
  for (int c = 1; c <= kScreenCols; ++c) s.at(25, c) = {' ', 0x1F};
  writeText(s, 25, 2, 0x1F, "Use the arrow keys to choose, Enter to select, Esc to leave");
  highlight(s, 0, 0x4F);
  s.cursorStart = 14;  // hidden in the menu bar
  s.cursorEnd = 0;
  return s;
}

void BM_FirstFullPaint(benchmark::State& state) {
  const TextScreen screen = busyScreen();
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
  TextScreen screen = busyScreen();
  AnsiWriter writer;
  std::string out;
  writer.flush(screen, out);
  int item = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // Off the current item, onto the next: 2 x 2 x 15 = 60 cells re-attributed.
    highlight(screen, item, 0x1F);
    item = (item + 1) % 4;
    highlight(screen, item, 0x4F);
    out.clear();
    writer.flush(screen, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["cells"] = 4 * kItemWidth;
}
BENCHMARK(BM_MoveHighlightOneItem);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
