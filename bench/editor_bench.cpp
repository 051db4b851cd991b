// The report editor over a report of 10,000 lines of 132 characters (the
// buffer of a long crew report, in wide mode): the CPU time of one keystroke
// from the key to the painted screen on the headless console, for the keys
// that move or change the most: Down at the window's bottom (the window
// scrolls), PgDn and PgUp (a new window), F3 and F4 at the top (every line
// moves), Tab and Shift-Tab (the view moves sideways), a typed character
// with Down. Goal: every keystroke under 1 ms of CPU. Also the opening of
// the editor (reading and splitting the file) and the save of the whole
// report (written beside, synced and renamed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/headless_console.h"
#include "reports/edited_file.h"
#include "reports/editor.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

constexpr int kLines = 10000;
constexpr int kWidth = 132;
constexpr KeyWord kDown = 0x5000, kHome = 0x4700, kPgUp = 0x4900, kPgDn = 0x5100, kF3 = 0x3D00, kF4 = 0x3E00,
                  kTab = 0x0F09, kShiftTab = 0x0F00;

// A folder of its own holding TEMP.BRP, the working directory while it lives.
class ReportFolder {
 public:
  ReportFolder() : old_(std::filesystem::current_path()) {
    dir_ = std::filesystem::temp_directory_path() / ("tavo_editor_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    std::string bytes;
    for (int k = 1; k <= kLines; ++k) {
      std::string line = "N401TV  " + std::to_string(k) + "  KTEB KPBI  2:35  1:10  0:45  CAPTAIN JONES";
      line.resize(kWidth, ' ');
      bytes += line;
    }
    std::ofstream("TEMP.BRP", std::ios::binary) << bytes;
  }
  ~ReportFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path old_, dir_;
};

// An editor opened on the report, driven one keystroke at a time.
struct OpenEditor {
  ReportFolder folder;
  HeadlessConsole console;
  FixedClock clock{{2026, 3, 4}, 9 * 3600.0f};
  std::unique_ptr<Context> ctx = std::make_unique<Context>(console, clock);
  std::unique_ptr<ReportEditor> editor;

  OpenEditor() {
    editor = std::make_unique<ReportEditor>(*ctx, reportEditor("TEMP.BRP", kWidth));
    editor->open();
  }
  // One pass of the editor's loop with these keys waiting.
  void keys(std::initializer_list<KeyWord> ks) {
    console.pushKeys(ks);
    editor->step();
  }
  // Every key pushed was taken, and the editor is still open.
  void check(benchmark::State& state) {
    if (console.pendingKeys() != 0) state.SkipWithError("keys left unread");
    if (editor->lines().count() != kLines) state.SkipWithError("the report changed its length");
  }
  // The cursor to the window's last row, the first lines above it.
  void toBottomRow() {
    keys({kHome});
    for (int i = 0; i < 20; ++i) keys({kDown});
  }
};

void BM_DownScrollsTheWindow(benchmark::State& state) {
  OpenEditor e;
  e.toBottomRow();
  int scrolled = 0;
  for (auto _ : state) {
    e.keys({kDown});
    if (++scrolled == kLines - 100) {
      state.PauseTiming();
      e.toBottomRow();
      scrolled = 0;
      state.ResumeTiming();
    }
  }
  e.check(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DownScrollsTheWindow);

void BM_PageDownAndUp(benchmark::State& state) {
  OpenEditor e;
  bool down = true;
  for (auto _ : state) {
    e.keys({down ? kPgDn : kPgUp});
    down = !down;
  }
  e.check(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageDownAndUp);

void BM_InsertAndDeleteAtTheTop(benchmark::State& state) {
  OpenEditor e;
  bool insert = true;
  for (auto _ : state) {
    e.keys({insert ? kF3 : kF4});
    insert = !insert;
  }
  if (!insert) e.keys({kF4});  // the last line inserted goes again
  e.check(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertAndDeleteAtTheTop);

void BM_TabAndShiftTab(benchmark::State& state) {
  OpenEditor e;
  bool right = true;
  for (auto _ : state) {
    e.keys({right ? kTab : kShiftTab});
    right = !right;
  }
  e.check(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TabAndShiftTab);

// Two keystrokes a pass: the character typed, then Down.
void BM_TypeACharacterThenDown(benchmark::State& state) {
  OpenEditor e;
  int moved = 0;
  for (auto _ : state) {
    e.keys({keyWordForChar('x'), kDown});
    if (++moved == kLines - 100) {
      state.PauseTiming();
      e.keys({kHome});
      moved = 0;
      state.ResumeTiming();
    }
  }
  e.check(state);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeACharacterThenDown);

void BM_OpenTheReport(benchmark::State& state) {
  ReportFolder folder;
  HeadlessConsole console;
  FixedClock clock{{2026, 3, 4}, 9 * 3600.0f};
  Context ctx(console, clock);
  for (auto _ : state) {
    ReportEditor editor(ctx, reportEditor("TEMP.BRP", kWidth));
    editor.open();
    benchmark::DoNotOptimize(editor.lines().count());
    editor.close();
  }
}
BENCHMARK(BM_OpenTheReport)->Unit(benchmark::kMillisecond);

void BM_SaveTheReport(benchmark::State& state) {
  ReportFolder folder;
  const EditLines lines = linesFromBytes(std::string(kLines * kWidth, 'x'), kWidth, LineForm::Records);
  SaveOptions options;
  options.overwriteChanged = true;
  for (auto _ : state) {
    std::string error;
    const SaveOutcome outcome = saveEditedFile("TEMP.BRP", bytesFromLines(lines, LineForm::Records),
                                               FileFingerprint{}, options, error);
    if (outcome != SaveOutcome::Saved) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_SaveTheReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
