// Two workstations changing the same airport table at the same moment.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "common/file_table.h"
#include "table_fixture.h"
#include "tables/table_window.h"

namespace tavo::test {
namespace {

struct Workstation {
  HeadlessConsole console;
  FixedClock clock{CalendarDate{1989, 12, 31}, 36000};
  Context ctx{console, clock};
  TableSlot slot;
  Workstation() {
    installAirportHooks(slot);
    APOPEN(ctx, slot, 2, 3);
  }
};

using WorkstationTest = TableFixture;

// The add as the steps stand, without a lock: find the place, move the
// records up, write the record. Two workstations whose steps interleave
// write into the same gap, and one airport is lost.
TEST_F(WorkstationTest, UnlockedStepsLoseARecord) {
  writeAirports({{"KBOS", "BOSTON"}, {"KORD", "CHICAGO"}});
  Workstation a, b;
  auto place = [](Workstation& w, const std::string& city) {
    const FieldPlace& sp = w.slot.place(2);
    return BINSRCH(w.ctx.files, 2, 80, sp.offset, sp.width, padTo(city, 24), tableCount(w.ctx, w.slot));
  };
  auto move = [](Workstation& w, int32_t p) {
    MOVEREC(w.ctx.files, 2, "AIRPORTS.DAT", 80, p, 1, w.ctx.files.workBuffer());
  };
  auto write = [](Workstation& w, int32_t p, const std::string& code, const std::string& city) {
    std::string rec = airportRecord(code, city);
    w.ctx.files.putRecord(2, p, reinterpret_cast<const uint8_t*>(rec.data()));
  };
  int32_t pa = place(a, "ATLANTA");
  int32_t pb = place(b, "ALBANY");
  move(a, pa);
  move(b, pb);
  write(a, pa, "KATL", "ATLANTA");
  write(b, pb, "KALB", "ALBANY");
  std::vector<std::string> codes = dataCodes();
  EXPECT_EQ(codes, (std::vector<std::string>{"KALB", "KBOS", "KBOS", "KORD"}));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "KATL"), 0);  // ATLANTA is lost
}

// The editor holds the table's write lock for its write step (place, move,
// write, index upkeep): two processes adding airports at the same moment
// both land, the data file stays in order and the index matches it.
TEST_F(WorkstationTest, TwoProcessesAddingAtOnceBothLand) {
  writeAirports({{"KMMM", "MIDDLE"}});
  constexpr int kEach = 30;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        ::close(go[1]);
        Workstation ws;
        char c;
        if (::read(go[0], &c, 1) != 0) status = 3;  // wait for the pipe to close: both start together
        for (int i = 0; i < kEach; ++i) {
          // Workstation 0 adds A00, C02, ...; workstation 1 adds B01, D03, ...:
          // both insert in front of and between each other's records.
          int n = 2 * i + w;
          std::string code = std::string(1, static_cast<char>('A' + w)) + std::to_string(100 + n);
          std::string city =
              std::string(1, static_cast<char>('A' + n % 26)) + " CITY " + std::to_string(100 + n);
          ws.console.pushText(code);
          ws.console.pushKey(0x1C0D);
          ws.console.pushText(city);
          ws.console.pushKey(0x1C0D);
          ws.console.pushText("N3950");
          ws.console.pushKey(0x1C0D);
          ws.console.pushText("W8852");
          for (int k = 0; k < 5; ++k) ws.console.pushKey(0x1C0D);
          int32_t current = 1;
          if (!tableEditAdd(ws.ctx, ws.slot, current)) status = 4;
        }
        ws.ctx.files.closeAll();
      } catch (...) {
        status = 5;
      }
      ::_exit(status);
    }
    children[w] = pid;
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : children) {
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "workstation exit " << WEXITSTATUS(st);
  }
  std::vector<std::string> codes = dataCodes();
  EXPECT_EQ(codes.size(), static_cast<size_t>(2 * kEach + 1));
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
  std::vector<std::string> cities = dataCities();
  EXPECT_TRUE(std::is_sorted(cities.begin(), cities.end()));
  EXPECT_EQ(indexCodes(), codes);
}

}  // namespace
}  // namespace tavo::test
