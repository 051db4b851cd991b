// The airport table at full size: 13,000 records of 80 bytes with its key
// index. Adding an airport in front of all others (every record and every key
// moves up one), deleting the first airport, the binary search by city name
// and the look-up by code (direct, and through the "K" form of a
// three-letter code). The editor's write step runs as it does on a
// workstation: under the table's write lock, with the index upkeep.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "browse/table_window.h"
#include "platform/headless_console.h"
#include "tables/airports.h"
#include "toolkit/context.h"

namespace tavo {
namespace {

constexpr int kAirports = 13000;

std::string code3(int i) {
  std::string s(3, 'A');
  for (int k = 2; k >= 0; --k, i /= 26) s[static_cast<size_t>(k)] = static_cast<char>('A' + i % 26);
  return s;
}

std::string record(const std::string& code, const std::string& city) {
  std::string r = code;
  r.resize(4, ' ');
  std::string c = city;
  c.resize(24, ' ');
  r += c + "N 3950.1W 8852.1  500 8000  5  2E";
  r.resize(80, ' ');
  return r;
}

// A data folder with AIRPORTS.DAT of kAirports airports (codes "K" + three
// letters, cities in order), opened in a slot with the editor's hooks.
struct Table {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  HeadlessConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};
  TableSlot slot;

  Table() {
    char tmpl[] = "/tmp/tavo_tables_bench_XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    std::string bytes;
    for (int i = 0; i < kAirports; ++i) {
      char city[32];
      std::snprintf(city, sizeof city, "CITY %06d", 100000 + i * 7);
      bytes += record("K" + code3(i), city);
    }
    std::ofstream("AIRPORTS.DAT", std::ios::binary) << bytes;
    installAirportHooks(slot);
    APOPEN(ctx, slot, 2, 3);
  }
  ~Table() {
    ctx.files.closeAll();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::vector<uint8_t> front() const {
    std::string r = record("AAAA", "AAA FIRST CITY");
    return std::vector<uint8_t>(r.begin(), r.end());
  }
};

void BM_InsertInFront(benchmark::State& state) {
  Table t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(insertRecord(t.ctx, t.slot, t.front()));
    state.PauseTiming();
    removeRecord(t.ctx, t.slot, 1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertInFront)->Unit(benchmark::kMillisecond);

void BM_DeleteFirst(benchmark::State& state) {
  Table t;
  for (auto _ : state) {
    state.PauseTiming();
    insertRecord(t.ctx, t.slot, t.front());
    state.ResumeTiming();
    removeRecord(t.ctx, t.slot, 1);
  }
}
BENCHMARK(BM_DeleteFirst)->Unit(benchmark::kMillisecond);

void BM_BinarySearch(benchmark::State& state) {
  Table t;
  std::mt19937 rng(1);
  const FieldPlace& sp = t.slot.place(airport_field::kCity);
  for (auto _ : state) {
    char city[32];
    std::snprintf(city, sizeof city, "CITY %06d", 100000 + static_cast<int>(rng() % (kAirports * 7)));
    benchmark::DoNotOptimize(BINSRCH(t.ctx.files, 2, 80, sp.offset, sp.width, city, kAirports));
  }
}
BENCHMARK(BM_BinarySearch)->Unit(benchmark::kMicrosecond);

void BM_AirportFind(benchmark::State& state) {
  Table t;
  std::mt19937 rng(2);
  const bool kForm = state.range(0) != 0;  // typed without the "K"
  for (auto _ : state) {
    std::string code = (kForm ? "" : "K") + code3(static_cast<int>(rng() % kAirports));
    benchmark::DoNotOptimize(APFIND(t.ctx, t.slot, code));
  }
}
BENCHMARK(BM_AirportFind)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
