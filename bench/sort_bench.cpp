// The disk file sort on the crew reports' sizes: QSORT of 100,000 records of
// 70 bytes on disk (a key of 12 bytes at byte 5), and MEMSORT of 900 such
// records through the work buffer. Each iteration sorts a fresh copy of the
// same unsorted file in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/file_table.h"
#include "common/prompt_io.h"
#include "common/sort.h"
#include "common/work_buffer.h"
#include "platform/headless_console.h"

namespace tavo {
namespace {

constexpr int kRecordLength = 70;
constexpr int kKeyPosition = 5;
constexpr int kKeyLength = 12;

std::string unsortedRecords(int count) {
  std::mt19937 rng(42);
  std::string data(static_cast<size_t>(count) * kRecordLength, ' ');
  for (int r = 0; r < count; ++r)
    for (int k = 0; k < kKeyLength; ++k)
      data[static_cast<size_t>(r) * kRecordLength + kKeyPosition - 1 + k] =
          static_cast<char>('A' + rng() % 26);
  return data;
}

// A temporary working folder for the run.
struct BenchDir {
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path = pattern;
    old = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~BenchDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path, old;
};

void runSort(benchmark::State& state, int count, size_t bufferSize, bool memory) {
  BenchDir dir;
  const std::string data = unsortedRecords(count);
  HeadlessConsole console;
  TextScreen screen;
  ConsolePromptIo io(screen, console);
  FileTable files;
  WorkBuffer buffer(bufferSize);
  SortContext sc{files, buffer, io};
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("TEMP.EXT", std::ios::binary) << data;
    files.open(4, "TEMP.EXT", FileMode::Random, kRecordLength);
    state.ResumeTiming();
    if (memory) {
      MEMSORT(sc, 4, count, kRecordLength, kKeyPosition, kKeyLength, false);
    } else if (QSORT(sc, 4, count, kRecordLength, kKeyPosition, kKeyLength) != 0) {
      state.SkipWithError("QSORT did not finish");
    }
    state.PauseTiming();
    files.close(4);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_QuickSortOnDisk100k(benchmark::State& state) {
  runSort(state, 100000, 65500, false);
}
void BM_MemSort900(benchmark::State& state) {
  runSort(state, 900, 65500, true);
}

BENCHMARK(BM_QuickSortOnDisk100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemSort900)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
